// The designer's data tree.
#include "reports/designer/data_catalog.h"

#include <algorithm>

#include "reports/engine/report.h"

namespace rpt::design {
namespace {

// Builds the tree of insertable names from a report and turns a picked node into expression text.
// BuildCatalog copies names, kinds and values into plain nodes, so InsertText works from the node
// alone and needs no report. InsideExpression scans a text's content up to a position, and its
// answer is the opposite of the wrap flag InsertText expects there. Nothing is kept between calls.
const char* KindText(ReportFieldKind k) {
  switch (k) {
    case ReportFieldKind::kText: return "文本";
    case ReportFieldKind::kMemo: return "备注";
    case ReportFieldKind::kInt32: return "整数";
    case ReportFieldKind::kFloat64: return "数值";
    case ReportFieldKind::kBool: return "逻辑";
  }
  return "";
}

// Folds the letters A to Z alone, 'A' (65) becoming 'a' (97); other bytes, such as those of
// Chinese names, must match exactly. The size test comes first because std::equal reads as many
// bytes of b as a has.
bool EqualNoCase(const std::string& a, const std::string& b) {
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return low(x) == low(y); });
}

CatalogNode Group(const char* text) {
  CatalogNode n;
  n.text = text;
  return n;
}

CatalogNode Entry(EntryKind kind, std::string text, std::string tooltip = {}) {
  CatalogNode n;
  n.kind = kind;
  n.text = std::move(text);
  n.tooltip = std::move(tooltip);
  return n;
}

}  // namespace

std::vector<CatalogNode> BuildCatalog(const Report& report) {
  CatalogNode sets = Group("数据集");
  for (const auto& [name, set] : report.dataSets()) {
    CatalogNode s = Entry(EntryKind::kDataSet, name);
    for (const FieldDef& f : set->fields()) {
      CatalogNode field = Entry(EntryKind::kField, f.name, KindText(f.kind));
      // The field carries its set's name because InsertText sees the node without its parent.
      field.dataset = name;
      field.fieldKind = f.kind;
      s.children.push_back(std::move(field));
    }
    sets.children.push_back(std::move(s));
  }
  CatalogNode variables = Group("变量");
  for (const auto& [name, value] : report.variables())
    variables.children.push_back(Entry(EntryKind::kVariable, name, value.toDisplayText()));
  for (const VariableDecl& d : report.loadedTemplate().variables) {
    bool set = false;
    for (const auto& [name, value] : report.variables()) set = set || EqualNoCase(name, d.name);
    // The list grows as declarations are added, so a second declaration that differs in case
    // alone, "Total" after "TOTAL", is left out too.
    for (const CatalogNode& n : variables.children) set = set || EqualNoCase(n.text, d.name);
    if (!set) variables.children.push_back(Entry(EntryKind::kVariable, d.name, d.value));
  }
  CatalogNode functions = Group("函数");
  for (const FunctionDef& f : report.functions())
    functions.children.push_back(Entry(EntryKind::kFunction, f.name, f.category));
  for (const char* name : {"IIF", "FormatFloat", "Trim", "Copy", "Length", "Pos", "UpperCase", "LowerCase"})
    functions.children.push_back(Entry(EntryKind::kFunction, name));
  CatalogNode system = Group("系统变量");
  for (const char* name : {"Page", "TotalPages", "Date"}) system.children.push_back(Entry(EntryKind::kSystemVariable, name));
  CatalogNode aggregates = Group("合计");
  for (const char* name : {"SUM", "COUNT"}) aggregates.children.push_back(Entry(EntryKind::kAggregate, name));
  return {sets, variables, functions, system, aggregates};
}

std::string InsertText(const CatalogNode& entry, bool wrap) {
  std::string text;
  switch (entry.kind) {
    case EntryKind::kField: text = entry.dataset + ".\"" + entry.text + "\""; break;
    case EntryKind::kVariable: {
      std::string quoted;
      // A quote within the name is doubled so that it does not end the string: it's becomes
      // Var('it''s').
      for (char c : entry.text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      text = "Var('" + quoted + "')";
      break;
    }
    case EntryKind::kFunction:
    case EntryKind::kAggregate: text = entry.text + "()"; break;
    case EntryKind::kSystemVariable: text = entry.text; break;
    // Groups and data sets insert nothing, and they get no empty brackets even with wrap.
    default: return {};
  }
  return wrap ? "[" + text + "]" : text;
}

// In "a[b]c", position 2 is inside, while 1 and 4 are not: the bracket before pos has to be passed
// for its effect to count.
bool InsideExpression(const std::string& content, std::size_t pos) {
  bool inside = false, quoted = false;
  for (std::size_t i = 0; i < content.size() && i < pos; ++i) {
    const char c = content[i];
    if (!inside) {
      // A doubled bracket is skipped as a pair, or its second half would open a part. This applies
      // outside a part; within one, each "]" outside quotes closes it.
      if (c == '[' && i + 1 < content.size() && content[i + 1] == '[') ++i;
      else if (c == ']' && i + 1 < content.size() && content[i + 1] == ']') ++i;
      else if (c == '[') inside = true;
    } else if (c == '\'') {
      quoted = !quoted;
    } else if (c == ']' && !quoted) {
      inside = false;
    }
  }
  return inside;
}

}  // namespace rpt::design
