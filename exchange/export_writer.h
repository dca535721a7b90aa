// ExportL: the project behind a data push written as an exchange file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/data_exchange.h"

namespace morvex::exchange {

// A small XML document for writing: elements with attributes in the order set.
// Kept flat (no recursion in building, writing or freeing), so any depth is safe.
class TEXML {
 public:
  using Element = int;  // an element of this document; -1 is none
  static constexpr Element kNone = -1;

  TEXML();
  // Gives the root element its name and returns it.
  Element CreateRoot(std::string_view name);
  // Appends a child to the root.
  Element AddSection(std::string_view name);
  // Appends a child to `parent`; none for a missing parent.
  Element AddChild(Element parent, std::string_view name);
  // Sets an attribute (appended after those set before); nothing for a missing
  // element.
  void SetAttribute(Element element, std::string_view name, std::string_view value);
  // The value of an attribute, "" when it has none.
  std::string_view Attribute(Element element, std::string_view name) const;

  // The whole document as GBK bytes, starting with the declaration
  // <?xml version="1.0" encoding="GB2312"?>, without a byte-order mark. In values
  // & < > ' " become entity references; control characters other than TAB, CR
  // and LF are left out, as no XML 1.0 reader accepts them.
  std::string Bytes() const;
  // Writes the document to `fileName` (through a temporary file and a rename)
  // and returns true; returns false and writes nothing for a blank name. Throws
  // morvex::Error when the file cannot be written.
  bool SaveFile(const std::string& fileName) const;

 private:
  struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;
  };
  std::vector<Node> nodes_;  // nodes_[0] is the root
};

// The whole of ExportL: deletes `fileName`, asks `push` for the provider, builds
// the document of the 16 written tables and saves it. Never throws: an error is
// logged as "Build: " + its message and leaves no file.
void RunExportL(IDataPush* push, const std::string& fileName);

}  // namespace morvex::exchange
