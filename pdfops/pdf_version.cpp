// Reading declared PDF versions and finding transparency among a document's objects.
#include "pdfops/pdf_version.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

namespace morvex::pdfops {
namespace {

// "1.7" as a version; nothing for text that is not two numbers of at most three digits
// joined by a dot (an outside file may declare anything).
std::optional<PDFVersion> ParseVersion(std::string_view text) {
  int parts[2] = {0, 0};
  std::size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    if (i == 1) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    std::size_t start = at;
    // The limit of three digits keeps the value at 999 or less. A fourth digit stays unread and
    // fails the check for the dot or for the end of the text.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3)
      parts[i] = parts[i] * 10 + (text[at++] - '0');
    // Each part needs at least one digit, so "1." and ".7" are refused; "1.7.2" fails at the end
    // check below.
    if (at == start) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return PDFVersion(parts[0], parts[1]);
}

struct ObjGenHash {
  std::size_t operator()(const QPDFObjGen& og) const {
    // The object number is shifted clear of the generation: object 5, generation 0 gives 327680,
    // and generation 1 gives 327681.
    return std::hash<long long>()((static_cast<long long>(og.getObj()) << 16) ^ og.getGen());
  }
};

bool IsNameOtherThan(QPDFObjectHandle value, std::initializer_list<std::string_view> names) {
  // A value that is not a name yields false, so a malformed blend mode does not count as
  // transparency.
  if (!value.isName()) return false;
  const std::string name = value.getName();
  for (std::string_view n : names)
    if (name == n) return false;
  return true;
}

// The keys that mark a dictionary as using transparency, each with its test.
struct TransparencyKey {
  const char* key;
  bool (*uses)(QPDFObjectHandle value);
};

// The number tests ask only for the type, so an opacity of 1 counts as well. /SMask counts unless
// it is null or /None.
const TransparencyKey kTransparencyKeys[] = {
    {"/S", [](QPDFObjectHandle v) { return v.isNameAndEquals("/Transparency"); }},
    {"/CA", [](QPDFObjectHandle v) { return v.isNumber(); }},
    {"/ca", [](QPDFObjectHandle v) { return v.isNumber(); }},
    {"/SMask", [](QPDFObjectHandle v) { return !v.isNull() && !v.isNameAndEquals("/None"); }},
    {"/BM",
     [](QPDFObjectHandle v) {
       // /BM may list several blend modes, and one beyond the two plain ones is enough.
       if (v.isArray()) {
         for (QPDFObjectHandle mode : v.aitems())
           if (IsNameOtherThan(mode, {"/Normal", "/Compatible"})) return true;
         return false;
       }
       return IsNameOtherThan(v, {"/Normal", "/Compatible"});
     }},
};

using Items = std::map<std::string, QPDFObjectHandle>;

bool UsesTransparency(const Items& items) {
  // The keys are tested whatever kind of dictionary holds them, so the answer leans towards
  // finding transparency.
  for (const TransparencyKey& k : kTransparencyKeys) {
    auto found = items.find(k.key);
    if (found != items.end() && k.uses(found->second)) return true;
  }
  return false;
}

}  // namespace

PDFVersion DeclaredVersion(QPDF& pdf) {
  PDFVersion declared(1, 3);
  // Text that does not parse is ignored, which leaves 1.3 as the lowest result.
  if (auto header = ParseVersion(pdf.getPDFVersion())) declared.updateIfGreater(*header);
  QPDFObjectHandle catalogVersion = pdf.getRoot().getKey("/Version");
  if (catalogVersion.isName()) {
    const std::string name = catalogVersion.getName();
    // The name's leading slash is cut off. The catalog can only raise the version: a header of 1.7
    // with /1.4 here stays 1.7.
    if (auto version = ParseVersion(std::string_view(name).substr(1)))
      declared.updateIfGreater(*version);
  }
  // The extension level is added last, so it is attached to the highest version found above.
  const int extension = pdf.getExtensionLevel();
  if (extension > 0)
    declared.updateIfGreater(PDFVersion(declared.getMajor(), declared.getMinor(), extension));
  return declared;
}

bool HoldsTransparency(QPDF& pdf) {
  std::unordered_set<QPDFObjGen, ObjGenHash> seen;
  // The walk starts at the trailer and so covers just the objects reachable from it. Its own stack
  // replaces recursion, so deep nesting does not use up the call stack.
  std::vector<QPDFObjectHandle> pending{pdf.getTrailer()};
  // Direct values are pushed only when they hold others; indirect ones once.
  auto push = [&](QPDFObjectHandle& value) {
    if (value.isIndirect() ? !seen.count(value.getObjGen())
                           : value.isDictionary() || value.isArray())
      pending.push_back(std::move(value));
  };
  while (!pending.empty()) {
    QPDFObjectHandle object = std::move(pending.back());
    pending.pop_back();
    // The check is repeated here because an object can be pushed several times before it is first
    // taken off. It also ends reference cycles.
    if (object.isIndirect() && !seen.insert(object.getObjGen()).second) continue;
    // A stream is examined through its dictionary; its data is not read.
    if (object.isStream()) object = object.getDict();
    if (object.isArray()) {
      for (QPDFObjectHandle& item : object.getArrayAsVector()) push(item);
    } else if (object.isDictionary()) {
      Items items = object.getDictAsMap();
      // This has to run before the loop below, because `push` moves the handles out of `items`.
      if (UsesTransparency(items)) return true;
      // Content streams hold only their filters in their dictionaries.
      for (auto& [key, value] : items)
        if (key != "/Contents") push(value);
    }
  }
  return false;
}

PDFVersion RequiredVersion(QPDF& pdf, const PDFVersion& inputs) {
  PDFVersion required = inputs;
  required.updateIfGreater(DeclaredVersion(pdf));
  // The comparison comes first because the scan may visit the whole document; it is skipped when
  // the version is already high enough.
  if (required < kTransparencyVersion && HoldsTransparency(pdf))
    required.updateIfGreater(kTransparencyVersion);
  return required;
}

}  // namespace morvex::pdfops
