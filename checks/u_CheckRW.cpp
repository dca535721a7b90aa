// Reading rule files into rule items.
#include "checks/u_CheckRW.h"

#include <pugixml.hpp>

#include "checks/check_text.h"
#include "checks/rule_file_text.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/number_format.h"

namespace morvex {

// Turns the XML of a rule file into two views: elements_, with one entry per rule element and its
// attributes as read, and items_, where rules of the same check type are merged. The bytes are
// decoded to text, parsed, and each child element of the root goes through AddConfigItem before it
// is stored. A null reader means that reading failed, while an empty reader comes from a blank
// file name or a root without elements.
std::unique_ptr<TCheckRW> TCheckRW::LoadCheckConfig(const std::string& fileName) {
  if (TrimControl(fileName).empty()) return std::make_unique<TCheckRW>();
  const std::optional<std::string> bytes = ReadFileBytes(fileName);
  if (!bytes) return nullptr;
  return LoadCheckConfigFromBytes(*bytes);
}

std::unique_ptr<TCheckRW> TCheckRW::LoadCheckConfigFromBytes(std::string_view bytes) {
  const std::optional<std::string> text = DecodeRuleFileBytes(bytes);
  if (!text) return nullptr;
  pugi::xml_document doc;
  // The text is already decoded, so the encoding is fixed here and an encoding named in the XML
  // declaration has no effect.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text->data(), text->size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) return nullptr;
  const pugi::xml_node root = doc.document_element();
  auto reader = std::make_unique<TCheckRW>();
  for (pugi::xml_node rule = root.first_child(); rule; rule = rule.next_sibling()) {
    if (rule.type() != pugi::node_element) continue;
    TRuleElement element{rule.attribute("CheckType").value(), rule.attribute("Description").value(),
                         rule.attribute("Expression").value(), rule.attribute("Name").value(),
                         rule.attribute("MustRepear").value()};
    // The item must be made first, because the push_back below moves the strings out of element.
    reader->AddConfigItem(element.CheckType, element.Description, element.Expression, element.Name,
                          ParseMustRepear(element.MustRepear));
    reader->elements_.push_back(std::move(element));
  }
  return reader;
}

TCheckConfigItem* TCheckRW::Items(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TCheckConfigItem& TCheckRW::AddConfigItem(const std::string& checkType,
                                          const std::string& description,
                                          const std::string& expression, const std::string& name,
                                          bool mustRepear) {
  const std::string key = UpperCaseUtf8(TrimControl(checkType));
  // This test uses the raw text, while the key is trimmed and upper-cased: " Flsz" and "FLSZ"
  // share one item, but two "Expression" rules stay apart.
  if (checkType != "Expression") {
    const auto found = itemByKey_.find(key);
    if (found != itemByKey_.end()) {
      TCheckConfigItem& item = *items_[static_cast<std::size_t>(found->second)];
      item.Description = description;
      item.Expression = expression;
      item.Name = name;
      item.MustRepear = mustRepear;
      return item;
    }
  }
  items_.push_back(std::make_unique<TCheckConfigItem>(
      TCheckConfigItem{checkType, description, expression, mustRepear, name}));
  // The first item of a key is the one later rules merge into.
  itemByKey_.emplace(key, ItemCount() - 1);
  return *items_.back();
}

const TRuleElement* TCheckRW::FindElement(std::string_view checkType) const {
  for (const TRuleElement& element : elements_)
    if (element.CheckType == checkType) return &element;
  return nullptr;
}

bool TCheckRW::ParseMustRepear(std::string_view text) {
  double number = 0;
  // Text that reads as a number is settled here: "2" and "-1" are true, "0" is false.
  if (TryStrToFloat(text, number)) return number != 0;
  return UpperCaseAscii(text) == "TRUE";
}

}  // namespace morvex
