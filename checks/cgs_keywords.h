// The keyword registry: keywords of a small formula vocabulary mapped to keyword
// classes, found for the object a keyword belongs to (its owner). Start-up registers the
// one keyword "AVG"; nothing in the program looks a keyword up yet.
//
// A class of the registry is described by a TCGSClassInfo (its name, its parent and,
// for keyword classes, the owner class, hash and text), so that the registry can ask
// which class an object is and which classes derive from which.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvex {

class TCGSClass;

// The text list the keyword operations give.
using TCGSTextList = std::vector<std::string>;

// The hash of a keyword: 0 for none (nullptr). Otherwise, over the GBK bytes of the
// UTF-8 `text` with the bytes of ASCII letters made upper case, h starts at 0x12345670
// and takes h := h * 16 + c (modulo 2^32) for each byte c, then ORs the top four bits,
// when any is set, down by 24 places (they are never cleared). "" gives 0x12345670,
// "AVG" and "avg" 0x456767E7.
std::uint32_t CGSNameHash(const char* text);

// The descriptor of one class of the registry.
struct TCGSClassInfo {
  const char* name;
  const TCGSClassInfo* parent;  // nullptr for TCGSClass
  // Keyword classes: the owner class under which the keyword is valid, its hash and text;
  // nullptr, 0 and "" in the other classes.
  const TCGSClassInfo* (*ownerClass)();
  std::uint32_t hash;
  const char* text;
  // Makes an object of the class; nullptr for an abstract class.
  std::shared_ptr<TCGSClass> (*create)();

  // True when this class is `ancestor` or derives from it.
  bool InheritsFrom(const TCGSClassInfo& ancestor) const;
  // True for TCGSKeyWordClass and the classes derived from it.
  bool IsKeywordClass() const;
};

// The interface of a keyword object.
class ICGSKeyword {
 public:
  virtual ~ICGSKeyword() = default;
  // The object's first operation, for the keyword of `hash`.
  virtual TCGSTextList ListByHash(std::uint32_t hash, const std::string& arg) = 0;
  // The object's two operations for the keyword `name`.
  virtual TCGSTextList ListByName(const std::string& name, const std::string& arg) = 0;
  virtual double ValueByName(const std::string& name, const std::string& arg) = 0;
  // A new text list of the object's entries.
  virtual TCGSTextList NewList() = 0;
  // The text list of the object's entries and those of their keywords.
  virtual TCGSTextList BuildList() = 0;
  // An operation that gives 0.
  virtual int Reserved() = 0;
};

// The base of every class of the registry: a reference-counted object (held by
// std::shared_ptr) that belongs to its owner.
class TCGSClass {
 public:
  virtual ~TCGSClass() = default;
  static const TCGSClassInfo& ClassInfo();
  // The class of this object.
  virtual const TCGSClassInfo& ClassType() const { return ClassInfo(); }

  // The object this one belongs to (not owned), or nullptr.
  TCGSClass* Owner() const { return owner_; }
  void SetOwner(TCGSClass* owner) { owner_ = owner; }

  // The two operations of the keyword of `hash` with `arg`.
  virtual TCGSTextList ListByHash(std::uint32_t hash, const std::string& arg) = 0;
  virtual double ValueByHash(std::uint32_t hash, const std::string& arg) = 0;
  // A new, empty text list.
  virtual TCGSTextList NewList() { return {}; }

 private:
  TCGSClass* owner_ = nullptr;
};

// A registry class that is a keyword object: its name operations hash the name and run
// the hash operations.
class TCGSClassEx : public TCGSClass, public ICGSKeyword {
 public:
  static const TCGSClassInfo& ClassInfo();
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }

  TCGSTextList ListByHash(std::uint32_t hash, const std::string& arg) override = 0;
  TCGSTextList NewList() override { return TCGSClass::NewList(); }
  TCGSTextList ListByName(const std::string& name, const std::string& arg) override;
  double ValueByName(const std::string& name, const std::string& arg) override;
  // A new text list (NewList).
  TCGSTextList BuildList() override;
  int Reserved() override { return 0; }
};

// A list object: a name "a.b" asks the child keyword "a" of this object for "b"; its list
// holds its entries and those of their keywords.
class TCGSListClass : public TCGSClassEx {
 public:
  static const TCGSClassInfo& ClassInfo();
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }

  TCGSTextList ListByName(const std::string& name, const std::string& arg) override;
  double ValueByName(const std::string& name, const std::string& arg) override;
  // The entries of NewList(), each followed by the BuildList() of its keyword when it
  // has one.
  TCGSTextList BuildList() override;
  // The registry's keyword `name` for this object, or nullptr.
  std::shared_ptr<ICGSKeyword> ChildKeyword(const std::string& name);
};

// A keyword class: its descriptor gives the owner class, hash and text.
class TCGSKeyWordClass : public TCGSListClass {
 public:
  static const TCGSClassInfo& ClassInfo();
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }
};

// The keyword "AVG" of list objects. What it computes is not defined: both operations
// give an empty list and 0.
class TCGSAvgClass : public TCGSKeyWordClass {
 public:
  static constexpr std::uint32_t kHash = 0x456767E7;  // CGSNameHash("AVG")
  static const TCGSClassInfo& ClassInfo();
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }

  TCGSTextList ListByHash(std::uint32_t hash, const std::string& arg) override;
  double ValueByHash(std::uint32_t hash, const std::string& arg) override;
};

// The registry: the keyword classes in registration order.
class TCGSFactory {
 public:
  // Adds a keyword class (IsKeywordClass) at the end; a class already registered or one
  // that is not a keyword class is not added.
  void Register(const TCGSClassInfo& keywordClass);
  // Removes a registered class.
  void Unregister(const TCGSClassInfo& keywordClass);
  const std::vector<const TCGSClassInfo*>& Classes() const { return classes_; }

  // The keyword of `hash` for `owner`: the first registered class whose owner class is
  // exactly the owner's class and whose hash is `hash`; when there is none, the first
  // whose owner class is the owner's class or one of its ancestors. The class found is
  // made with `owner` as its owner; nullptr when none is found.
  std::shared_ptr<TCGSClass> Find(std::uint32_t hash, TCGSClass& owner) const;
  // Find, as the keyword interface: nullptr when none is found or the object found is no
  // keyword object (it is then freed).
  std::shared_ptr<ICGSKeyword> FindKeyword(std::uint32_t hash, TCGSClass& owner) const;

 private:
  std::vector<const TCGSClassInfo*> classes_;
};

// The program's registry, made on first use.
TCGSFactory& CGSFactory();
// The program's registry when it has been made and not released yet, else nullptr.
TCGSFactory* CGSFactoryIfMade();

// Start-up: registers TCGSAvgClass in the program's registry, once.
void RegisterKeywords();
// The program's end: releases the program's registry with its classes.
void UnregisterKeywords();

// The main window's keyword component: it has no settings or operations.
class TCGSAvg {};

}  // namespace morvex
