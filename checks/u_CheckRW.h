// Rule files ("CheckConfig.XML"): the reader TCheckRW and its rule item TCheckConfigItem.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvex {

// One rule as the checks use it. Owned by its reader; a later rule of the same check
// type overwrites every field but CheckType.
struct TCheckConfigItem {
  std::string CheckType;    // as written in the file, not trimmed
  std::string Description;
  std::string Expression;
  bool MustRepear = false;
  std::string Name;
};

// One rule element of the file as read: its five attributes, each "" when missing.
struct TRuleElement {
  std::string CheckType;
  std::string Description;
  std::string Expression;
  std::string Name;
  std::string MustRepear;
};

// The reader of one rule file: the rule elements of the root in file order, and the
// merged rule items (one per trimmed check type, letter case ignored; every rule whose
// check type is exactly "Expression" is an item of its own).
class TCheckRW {
 public:
  TCheckRW() = default;
  TCheckRW(const TCheckRW&) = delete;
  TCheckRW& operator=(const TCheckRW&) = delete;

  // Reads the rule file `fileName`. An empty (or blank) name gives an empty reader
  // (Count 0). Returns nullptr when the file is missing or cannot be read: not
  // well-formed, an encoding other than GBK/GB2312/GB18030, UTF-8 or UTF-16, or a byte
  // sequence invalid in its encoding. Shows nothing.
  static std::unique_ptr<TCheckRW> LoadCheckConfig(const std::string& fileName);
  // The same for the bytes of a rule file.
  static std::unique_ptr<TCheckRW> LoadCheckConfigFromBytes(std::string_view bytes);

  // The number of rule elements (the root's element children). After a merge it is
  // larger than the number of items.
  int Count() const { return static_cast<int>(elements_.size()); }
  // The item at `index`, or nullptr outside 0 .. item count - 1.
  TCheckConfigItem* Items(int index) const;
  // The number of items.
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // Merges one rule into the items (see the class comment) and returns the item made
  // or updated.
  TCheckConfigItem& AddConfigItem(const std::string& checkType, const std::string& description,
                                  const std::string& expression, const std::string& name,
                                  bool mustRepear);

  // The rule elements in file order, attributes as read.
  const std::vector<TRuleElement>& Elements() const { return elements_; }
  // The first rule element whose "CheckType" equals `checkType` exactly, or nullptr.
  const TRuleElement* FindElement(std::string_view checkType) const;

  // The "MustRepear" attribute as a flag: a decimal number other than 0, or "True" in
  // any letter case; everything else (empty, "False", "yes") is false.
  static bool ParseMustRepear(std::string_view text);

 private:
  std::vector<TRuleElement> elements_;
  std::vector<std::unique_ptr<TCheckConfigItem>> items_;
  std::unordered_map<std::string, int> itemByKey_;  // upper-cased trimmed type -> index
};

}  // namespace morvex
