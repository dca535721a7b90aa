// The report facade: template, bindings, variables, functions and preparation.
#include "reports/engine/report.h"

#include <cmath>

#include "reports/engine/errors.h"
#include "reports/engine/layout.h"
#include "reports/engine/template_xml.h"

namespace rpt {
namespace {
// The name with ASCII capitals made small, the key of the variables' index.
std::string FoldAscii(std::string_view name) {
  // Bytes outside A to Z stay as they are, including those of multi-byte UTF-8 characters: "Total"
  // becomes "total".
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Must fold exactly as FoldAscii does, because Report::variable looks up set variables by the
// folded key and declared ones with this. The size check comes first, since std::equal reads as
// many characters of `b` as `a` has.
bool EqNoCase(std::string_view a, std::string_view b) {
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return low(x) == low(y); });
}

// Searches depth first: a band's own objects, then its child bands, then the next band. An object
// with the right name but another type is passed over. The pointer leads into the model, so it
// does not survive a new load.
template <typename T>
T* FindIn(std::vector<Band>& bands, const std::string& name) {
  if (name.empty()) return nullptr;
  for (Band& b : bands) {
    for (ReportObject& o : b.objects) {
      if (auto* x = std::get_if<T>(&o); x && x->name == name) return x;
    }
    if (T* x = FindIn<T>(b.children, name)) return x;
  }
  return nullptr;
}

// Names must match exactly here, case included. Unlike FindIn it does not refuse an empty name, so
// the caller has to.
ReportObject* FindAny(std::vector<Band>& bands, const std::string& name) {
  for (Band& b : bands) {
    for (ReportObject& o : b.objects) {
      const std::string& n = std::visit([](const auto& x) -> const std::string& { return x.name; }, o);
      if (n == name) return &o;
    }
    if (ReportObject* x = FindAny(b.children, name)) return x;
  }
  return nullptr;
}
}  // namespace

Report::Report() = default;
Report::~Report() = default;

void Report::load(const std::string& name, const std::function<TemplateModel()>& read) {
  clearPrepared();
  fileName_ = name;
  try {
    model_ = read();
  } catch (...) {
    // Both copies fall back together, so model() and loadedTemplate() agree after a failure. The
    // file name set above stays.
    model_ = loaded_ = TemplateModel::Empty();
    throw;
  }
  // Copied only after a successful read, so loaded_ keeps the template apart from later changes to
  // model_.
  loaded_ = model_;
}

void Report::loadFromFile(const std::string& path) {
  load(path, [&] { return LoadTemplateFile(path); });
}

void Report::loadFromBytes(std::string_view bytes, const std::string& name) {
  load(name, [&] { return ParseTemplate(bytes, name); });
}

void Report::saveToFile(const std::string& path) const { SaveTemplateFile(model_, path); }

QSize Report::pageSizePx(int index) const {
  // An index out of range gives an invalid QSize, not an error.
  if (index < 0 || index >= static_cast<int>(model_.pages.size())) return QSize();
  const PageSpec& p = model_.pages[static_cast<std::size_t>(index)];
  return QSize(static_cast<int>(std::lround(p.paperWidth() * 96 / 25.4)),
               static_cast<int>(std::lround(p.paperHeight() * 96 / 25.4)));
}

void Report::bindDataSet(const std::string& name, ReportDataSet* dataSet) {
  for (auto it = dataSets_.begin(); it != dataSets_.end(); ++it) {
    if (EqNoCase(it->first, name)) {
      // Rebinding keeps the spelling and position of the first binding. The erase below
      // invalidates the iterator, so the loop must be left at once.
      if (dataSet) it->second = dataSet;
      else dataSets_.erase(it);
      return;
    }
  }
  if (dataSet) dataSets_.emplace_back(name, dataSet);
}

ReportDataSet* Report::dataSet(const std::string& name) const {
  for (const auto& [n, d] : dataSets_)
    if (EqNoCase(n, name)) return d;
  return nullptr;
}

void Report::setVariable(const std::string& name, Value value) {
  // The size is the index the new entry will get; for a known name it is ignored. With two
  // variables held, "Total" gets index 2, and a later "TOTAL" finds 2 and overwrites the value,
  // keeping the first spelling. Entries of variables_ must therefore not be removed or reordered
  // without rebuilding the index.
  auto [it, added] = variableIndex_.try_emplace(FoldAscii(name), variables_.size());
  if (!added) {
    variables_[it->second].second = std::move(value);
    return;
  }
  variables_.emplace_back(name, std::move(value));
}

std::optional<Value> Report::variable(const std::string& name) const {
  // A value set at run time hides the template's declaration of the same name.
  if (auto it = variableIndex_.find(FoldAscii(name)); it != variableIndex_.end()) return variables_[it->second].second;
  for (const VariableDecl& d : model_.variables)
    if (EqNoCase(d.name, name)) return Value(d.value);
  return std::nullopt;
}

void Report::addFunction(const std::string& declaration, const std::string& category,
                         const std::string& description,
                         std::function<Value(const std::vector<Value>&)> call) {
  FunctionDef f;
  int params = 0;
  // Parsed before functions_ is touched, so a bad declaration leaves the registered functions as
  // they were.
  if (!ParseFunctionDeclaration(declaration, f.name, params))
    throw ReportError("报表函数声明[" + declaration + "]无效！");
  f.category = category;
  f.description = description;
  f.declaration = declaration;
  // Equal limits mean that the declared number of arguments is required: two parameters take
  // exactly two.
  f.minArgs = f.maxArgs = params;
  f.call = std::move(call);
  for (FunctionDef& g : functions_) {
    if (EqNoCase(g.name, f.name)) {
      // Replaced in place, so the function keeps its position in the list.
      g = std::move(f);
      return;
    }
  }
  functions_.push_back(std::move(f));
}

ReportObject* Report::findObject(const std::string& name) {
  // Without this check an empty name would find the first unnamed object.
  if (name.empty()) return nullptr;
  for (PageSpec& p : model_.pages)
    if (ReportObject* o = FindAny(p.bands, name)) return o;
  return nullptr;
}
TextObject* Report::findText(const std::string& name) {
  for (PageSpec& p : model_.pages)
    if (TextObject* o = FindIn<TextObject>(p.bands, name)) return o;
  return nullptr;
}
PictureObject* Report::findPicture(const std::string& name) {
  for (PageSpec& p : model_.pages)
    if (PictureObject* o = FindIn<PictureObject>(p.bands, name)) return o;
  return nullptr;
}
RichTextObject* Report::findRichText(const std::string& name) {
  for (PageSpec& p : model_.pages)
    if (RichTextObject* o = FindIn<RichTextObject>(p.bands, name)) return o;
  return nullptr;
}

bool Report::printDialog() const {
  switch (model_.printDialog) {
    case PrintDialogMode::kYes: return true;
    case PrintDialogMode::kNo: return false;
    // Every other mode follows the setting made by setPrintDialog.
    default: return printDialog_;
  }
}

void Report::prepare() {
  // Cleared first, so that if LayOut throws the report counts as unprepared and holds no old
  // pages.
  clearPrepared();
  prepared_ = LayOut(*this);
  isPrepared_ = true;
}

void Report::clearPrepared() {
  // A PageSource made from prepared() points at this member, so it must not be running when the
  // pages are cleared.
  prepared_ = PreparedReport();
  isPrepared_ = false;
}

}  // namespace rpt
