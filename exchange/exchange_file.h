// An exchange file as the library reads it: decoding the bytes, the XML document,
// the sections and the attributes of one element.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace morvex::exchange {

// Decodes the bytes of an exchange file to UTF-8. A file that begins with the
// UTF-8 byte-order mark, or declares the encoding "UTF-8" (any letter case), is
// UTF-8; every other file is GBK. Throws morvex::Error naming the byte offset for
// a UTF-16 or UTF-32 byte-order mark, a NUL byte, or bytes that are not valid in
// the chosen encoding. `fromUtf8` tells which encoding was used and `skipped` how
// many bytes of a byte-order mark were dropped.
std::string DecodeExchangeBytes(std::string_view bytes, bool* fromUtf8 = nullptr,
                                std::size_t* skipped = nullptr);

// The loaded document (the reader object of the exchange file).
class TMXFileRW {
 public:
  TMXFileRW();

  // Reads the file `fileName`; a name of blanks only starts an empty document whose
  // root is "Project". Throws morvex::Error when the file cannot be read, is wrongly
  // encoded or is not well-formed XML.
  void LoadFile(const std::string& fileName);
  // Reads a document from the bytes of a file.
  void LoadBytes(std::string_view bytes);

  // The root element (whatever its name).
  pugi::xml_node Root() const { return root_; }

  // The first child of the root with exactly that name.
  pugi::xml_node FindTable(const char* name) const;
  // The last ConstrucTable child of ConstructionTable.
  pugi::xml_node FindConstrucTable() const;
  // The last element `name` among the children of every EWWBBTable child of
  // ResourceTable.
  pugi::xml_node FindEWWBBTable(const char* name) const;
  // The last child of ResourceTable with these names.
  pugi::xml_node FindResourceSumTable() const;
  pugi::xml_node FindPrimaryMaterialTable() const;
  pugi::xml_node FindBiddingMaterialTable() const;
  pugi::xml_node FindBiddingMachineTable() const;
  // The last ConcreteList / ConcreteMaterial among the children of every
  // ConcreteTable child of ResourceTable.
  pugi::xml_node FindConcreteList() const;
  pugi::xml_node FindConcreteMaterial() const;
  // The last ConstructionMachineryList / CMMPU among the children of every
  // ConstructionMachineryTable child of ResourceTable.
  pugi::xml_node FindMachineryList() const;
  pugi::xml_node FindMachineryMaterial() const;

  // True when attribute values may hold characters without a GBK form (a UTF-8 file,
  // or a GBK file with a character reference to one); those become "?".
  bool NeedsGbkCheck() const { return needsGbkCheck_; }

 private:
  pugi::xml_node LastChildOf(pugi::xml_node parent, const char* name) const;
  pugi::xml_node LastGrandChild(const char* middle, const char* name) const;

  std::string buffer_;  // the decoded text, parsed in place
  pugi::xml_document doc_;
  pugi::xml_node root_;
  bool needsGbkCheck_ = false;
};

// The first element child / the next element sibling (text and other nodes are
// not rows).
pugi::xml_node FirstElement(pugi::xml_node parent);
pugi::xml_node NextElement(pugi::xml_node node);

// The attribute names one kind of element reads, compared without regard to ASCII
// letter case.
class AttributeNames {
 public:
  AttributeNames(std::initializer_list<const char*> names);
  explicit AttributeNames(const std::vector<const char*>& names);
  // The position of `name` in the list, or -1.
  int Find(const char* name) const;
  std::size_t size() const { return count_; }

 private:
  void Build(const std::vector<const char*>& names);
  struct Slot {
    std::string lower;
    int index = -1;
  };
  std::vector<Slot> slots_;  // open addressing, size a power of two
  std::size_t count_ = 0;
};

// The attribute names of a run of elements, which carry, kind by kind, mostly the same
// attributes in the same order: the name at each position is first compared with the
// name the previous element of the same name had there, letter for letter, and looked
// up in the list (without regard to case) only when it differs.
class AttributeOrder {
 public:
  explicit AttributeOrder(const AttributeNames& names) : names_(names) {}
  // Starts the attributes of an element named `element`.
  void BeginElement(const char* element);
  // The position of `name`, the `position`-th attribute of the element begun, in the
  // list, or -1.
  int Find(const char* name, std::size_t position);
  const AttributeNames& names() const { return names_; }

 private:
  struct Seen {
    std::string name;  // the name met at this position, as written
    int index = -1;    // its position in the list
  };
  struct Kind {
    std::string element;
    std::vector<Seen> seen;
  };
  const AttributeNames& names_;
  std::vector<Kind> kinds_;  // the element names met, most recent first
};

// The values of one element's attributes for a list of at most kMaxNames names;
// when a name occurs twice in different letter case, the first in document order
// wins. A missing attribute reads as "".
class Attributes {
 public:
  static constexpr std::size_t kMaxNames = 64;
  Attributes(const AttributeNames& names, pugi::xml_node element, const TMXFileRW& file);
  // The same, for the next element of a run whose names `order` has seen.
  Attributes(AttributeOrder& order, pugi::xml_node element, const TMXFileRW& file);
  std::string_view Get(int index) const {
    return values_[index] ? std::string_view(values_[index]) : std::string_view();
  }
  bool Has(int index) const { return values_[index] != nullptr; }

 private:
  // Takes the value of attribute `a` for list position `index` (-1: not in the list).
  void Take(int index, pugi::xml_attribute a, const TMXFileRW& file);

  std::array<const char*, kMaxNames> values_;  // the first names.size() are set
  std::vector<std::string> replaced_;  // values whose characters without a GBK form became "?"
};

}  // namespace morvex::exchange
