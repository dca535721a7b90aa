// The keyword registry: the hash, the class descriptors, the two searches and "AVG".
#include "checks/cgs_keywords.h"

#include <algorithm>

#include "platform/text/gbk.h"

namespace morvex {
namespace {

// Resolves keyword names to objects through a process-wide registry of class descriptors. A name
// is hashed, the registry is searched for a descriptor with that hash whose owner class suits the
// asking object, and the match's create function makes a new object tied to that owner.
// Descriptors are function-local statics compared by address, so their parent links can stand in
// for run-time class information. Dotted names repeat the lookup one part at a time, each object
// found becoming the owner for the next. RegisterKeywords has to run before "AVG" can be found.
const TCGSClassInfo* ListClassAsOwner() { return &TCGSListClass::ClassInfo(); }

std::shared_ptr<TCGSClass> MakeAvg() { return std::make_shared<TCGSAvgClass>(); }

std::unique_ptr<TCGSFactory>& Registry() {
  static std::unique_ptr<TCGSFactory> registry;
  return registry;
}

}  // namespace

std::uint32_t CGSNameHash(const char* text) {
  if (text == nullptr) return 0;
  std::uint32_t h = 0x12345670u;
  for (const char ch : ToGbk(text)) {
    // Without the unsigned cast, GBK bytes of 0x80 and above could be sign-extended where char is
    // signed and change the hash.
    std::uint32_t c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    h = h * 16 + c;
    // The top bits stay set here, but the next multiplication by 16 shifts them out. For "AVG", h
    // becomes 0x23456761, 0x34567676 and then 0x456767E7.
    if (const std::uint32_t top = h & 0xF0000000u; top != 0) h |= top >> 24;
  }
  return h;
}

bool TCGSClassInfo::InheritsFrom(const TCGSClassInfo& ancestor) const {
  for (const TCGSClassInfo* c = this; c != nullptr; c = c->parent)
    if (c == &ancestor) return true;
  return false;
}

bool TCGSClassInfo::IsKeywordClass() const { return InheritsFrom(TCGSKeyWordClass::ClassInfo()); }

const TCGSClassInfo& TCGSClass::ClassInfo() {
  // Class identity is the address of this one static object, so a copied descriptor would count as
  // a different class.
  static const TCGSClassInfo info{"TCGSClass", nullptr, nullptr, 0, "", nullptr};
  return info;
}

const TCGSClassInfo& TCGSClassEx::ClassInfo() {
  static const TCGSClassInfo info{"TCGSClassEx", &TCGSClass::ClassInfo(), nullptr, 0, "", nullptr};
  return info;
}

const TCGSClassInfo& TCGSListClass::ClassInfo() {
  static const TCGSClassInfo info{"TCGSListClass", &TCGSClassEx::ClassInfo(), nullptr, 0, "",
                                  nullptr};
  return info;
}

const TCGSClassInfo& TCGSKeyWordClass::ClassInfo() {
  // Register accepts this descriptor, but its null owner class and create function make Find skip
  // it.
  static const TCGSClassInfo info{
      "TCGSKeyWordClass", &TCGSListClass::ClassInfo(), nullptr, 0, "", nullptr};
  return info;
}

const TCGSClassInfo& TCGSAvgClass::ClassInfo() {
  // The stored hash has to equal CGSNameHash of the text beside it, since Find compares hashes and
  // never reads the text.
  static const TCGSClassInfo info{
      "TCGSAvgClass", &TCGSKeyWordClass::ClassInfo(), &ListClassAsOwner, kHash, "AVG", &MakeAvg};
  return info;
}

TCGSTextList TCGSClassEx::ListByName(const std::string& name, const std::string& arg) {
  return ListByHash(CGSNameHash(name.c_str()), arg);
}

double TCGSClassEx::ValueByName(const std::string& name, const std::string& arg) {
  return ValueByHash(CGSNameHash(name.c_str()), arg);
}

TCGSTextList TCGSClassEx::BuildList() { return NewList(); }

TCGSTextList TCGSListClass::ListByName(const std::string& name, const std::string& arg) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return TCGSClassEx::ListByName(name, arg);
  // Only the first dot splits the name: "a.b.c" asks child "a" for "b.c", which that child splits
  // again if it is a list object.
  const std::shared_ptr<ICGSKeyword> child = ChildKeyword(name.substr(0, dot));
  return child != nullptr ? child->ListByName(name.substr(dot + 1), arg) : TCGSTextList{};
}

double TCGSListClass::ValueByName(const std::string& name, const std::string& arg) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return TCGSClassEx::ValueByName(name, arg);
  const std::shared_ptr<ICGSKeyword> child = ChildKeyword(name.substr(0, dot));
  return child != nullptr ? child->ValueByName(name.substr(dot + 1), arg) : 0.0;
}

// Recursion goes depth first and ends at objects whose NewList is empty, which is what the base
// class returns.
TCGSTextList TCGSListClass::BuildList() {
  TCGSTextList list;
  for (const std::string& entry : NewList()) {
    list.push_back(entry);
    if (const std::shared_ptr<ICGSKeyword> child = ChildKeyword(entry)) {
      const TCGSTextList more = child->BuildList();
      list.insert(list.end(), more.begin(), more.end());
    }
  }
  return list;
}

std::shared_ptr<ICGSKeyword> TCGSListClass::ChildKeyword(const std::string& name) {
  // The child keeps a plain pointer to this object as its owner, so it must not use that owner
  // after this object is gone.
  return CGSFactory().FindKeyword(CGSNameHash(name.c_str()), *this);
}

TCGSTextList TCGSAvgClass::ListByHash(std::uint32_t, const std::string&) { return {}; }

double TCGSAvgClass::ValueByHash(std::uint32_t, const std::string&) { return 0.0; }

void TCGSFactory::Register(const TCGSClassInfo& keywordClass) {
  if (!keywordClass.IsKeywordClass()) return;
  // Comparing addresses keeps a repeated registration from adding a second entry or moving the
  // class in the search order.
  if (std::find(classes_.begin(), classes_.end(), &keywordClass) != classes_.end()) return;
  classes_.push_back(&keywordClass);
}

void TCGSFactory::Unregister(const TCGSClassInfo& keywordClass) {
  classes_.erase(std::remove(classes_.begin(), classes_.end(), &keywordClass), classes_.end());
}

std::shared_ptr<TCGSClass> TCGSFactory::Find(std::uint32_t hash, TCGSClass& owner) const {
  const TCGSClassInfo& ownerClass = owner.ClassType();
  const auto matches = [&](const TCGSClassInfo* c, bool exact) {
    // The null checks come before ownerClass and create are called, and they also keep a hash of 0
    // from matching descriptors that have no keyword.
    if (c->hash != hash || c->ownerClass == nullptr || c->create == nullptr) return false;
    const TCGSClassInfo* valid = c->ownerClass();
    return exact ? valid == &ownerClass : ownerClass.InheritsFrom(*valid);
  };
  // The exact pass runs over the whole list first, so a keyword for the owner's own class beats an
  // inherited one registered earlier. An owner of class TCGSAvgClass finds "AVG" only in the
  // second pass, through its ancestor TCGSListClass.
  auto found = std::find_if(classes_.begin(), classes_.end(),
                            [&](const TCGSClassInfo* c) { return matches(c, true); });
  if (found == classes_.end())
    found = std::find_if(classes_.begin(), classes_.end(),
                         [&](const TCGSClassInfo* c) { return matches(c, false); });
  if (found == classes_.end()) return nullptr;
  std::shared_ptr<TCGSClass> object = (*found)->create();
  object->SetOwner(&owner);
  return object;
}

std::shared_ptr<ICGSKeyword> TCGSFactory::FindKeyword(std::uint32_t hash, TCGSClass& owner) const {
  std::shared_ptr<TCGSClass> object = Find(hash, owner);
  return std::dynamic_pointer_cast<TCGSClassEx>(object);
}

TCGSFactory& CGSFactory() {
  // Binding by reference makes the assignment below fill the shared slot; after
  // UnregisterKeywords, the next call creates a new, empty registry.
  std::unique_ptr<TCGSFactory>& registry = Registry();
  if (registry == nullptr) registry = std::make_unique<TCGSFactory>();
  return *registry;
}

TCGSFactory* CGSFactoryIfMade() { return Registry().get(); }

void RegisterKeywords() { CGSFactory().Register(TCGSAvgClass::ClassInfo()); }

// References obtained earlier from CGSFactory dangle after this.
void UnregisterKeywords() { Registry().reset(); }

}  // namespace morvex
