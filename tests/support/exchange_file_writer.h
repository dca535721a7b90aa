// Test helper: writes exchange files ("*.招标清单", "*.组价文件") from a tree of elements,
// so that a test states the rows of its file and the file follows.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace morvex::testsupport {

// One element of an exchange file: its name, its attributes in order and its children.
struct ExchangeElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<ExchangeElement> children;

  // Appends a child and returns it, for building a tree in place.
  ExchangeElement& Add(std::string childName,
                       std::vector<std::pair<std::string, std::string>> childAttributes = {}) {
    children.push_back({std::move(childName), std::move(childAttributes), {}});
    return children.back();
  }
};

// The file's text: the declaration `<?xml version="1.0" encoding="GB2312"?>`, then `root`
// with one element a line and attribute values escaped (&, <, >, ", line breaks). UTF-8.
std::string ExchangeFileText(const ExchangeElement& root);

// Writes ExchangeFileText(root) converted to GBK to `path` (replacing it).
void WriteExchangeFile(const std::string& path, const ExchangeElement& root);

}  // namespace morvex::testsupport
