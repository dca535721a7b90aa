// Reading an exchange file: decoding, parsing, finding sections, reading attributes.
#include "exchange/exchange_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "exchange/exchange_values.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "platform/text/utf8.h"

namespace morvex::exchange {
namespace {

std::string Offset(std::size_t offset) { return FormatGeneral(static_cast<double>(offset)); }

// Offsets count from 0 in the file's own bytes. Since this never returns, callers such as
// DecodeGbk need no return after it.
[[noreturn]] void EncodingError(std::size_t offset, const std::string& what) {
  throw Error("交换文件编码错误（第" + Offset(offset) + "字节）：" + what);
}

// Folds ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters stay
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// The value of the encoding pseudo-attribute of the XML declaration, "" when the
// file has no declaration or no encoding.
std::string DeclaredEncoding(std::string_view bytes) {
  if (!StartsWith(bytes, "<?xml")) return {};
  std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return {};
  // The 5 skips "<?xml", and the 8 added below skips "encoding". Blanks may stand on both sides of
  // the equals sign, and the value ends at the same kind of quote that opened it.
  std::string_view decl = bytes.substr(5, end - 5);
  std::size_t pos = decl.find("encoding");
  if (pos == std::string_view::npos) return {};
  pos += 8;
  while (pos < decl.size() && (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' ||
                               decl[pos] == '\n'))
    ++pos;
  if (pos >= decl.size() || decl[pos] != '=') return {};
  ++pos;
  while (pos < decl.size() && (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' ||
                               decl[pos] == '\n'))
    ++pos;
  if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) return {};
  char quote = decl[pos++];
  std::size_t close = decl.find(quote, pos);
  if (close == std::string_view::npos) return {};
  return std::string(decl.substr(pos, close - pos));
}

bool IsUtf8Name(std::string_view name) {
  if (name.size() != 5) return false;
  return Lower(name[0]) == 'u' && Lower(name[1]) == 't' && Lower(name[2]) == 'f' &&
         name[3] == '-' && name[4] == '8';
}

// Checks that `bytes` is well-formed UTF-8; throws naming the first bad byte.
void ValidateUtf8(std::string_view bytes, std::size_t base) {
  // Unsigned bytes are needed for the range tests below: a plain char may be signed, and then
  // bytes from 0x80 up would compare as negative.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // Starting at 0xC2 rules out the two-byte overlong forms, so the later overlong test covers
    // just three and four bytes. The mask keeps the payload bits of the lead byte.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else EncodingError(base + i, "不是有效的UTF-8字符");
    if (i + len > n) EncodingError(base + i, "UTF-8字符不完整");
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) EncodingError(base + i, "不是有效的UTF-8字符");
      // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and ends as
      // 0x4E2D. Errors name the lead byte of the character, not the continuation byte that failed.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      EncodingError(base + i, "不是有效的UTF-8字符");
    i += len;
  }
}

// Decodes GBK strictly; throws naming the first byte it cannot decode.
std::string DecodeGbk(std::string_view bytes) {
  std::string out;
  bool unfinished = false;
  // The decoder returns npos on success, otherwise the offset of the first bad byte; `unfinished`
  // then selects the message for a character cut off at the end.
  const std::size_t bad = DecodeGbkStrict(bytes, out, unfinished);
  if (bad == std::string_view::npos) return out;
  EncodingError(bad, unfinished ? "GBK字符不完整" : "不是有效的GBK字符");
}

// True when a character reference of the decoded text ("&#20013;", "&#x4E2D;") stands
// for a character without a GBK form. Every character written as itself in a GBK file
// has one; only references can bring others in.
bool HasReferenceWithoutGbkForm(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    char32_t cp = 0;
    std::size_t digits = 0;
    // At most eight digits are read, so cp cannot overflow 32 bits even for "FFFFFFFF". For
    // "&#20013;" five digits give 0x4E2D and the loop stops at the semicolon.
    for (; i < text.size() && digits < 8; ++i, ++digits) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    if (digits == 0 || i >= text.size() || text[i] != ';') continue;  // no reference
    // Eight digits count as a hit even when they are leading zeros. That costs no correctness:
    // true merely makes Attributes::Take test each value on its own.
    if (digits == 8 || cp > 0x10FFFF) return true;  // not a character: checked value by value
    if (cp < 0x80) continue;
    std::string utf8;
    AppendUtf8(utf8, cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp);
    if (!HasGbkForm(utf8)) return true;
  }
  return false;
}

}  // namespace

// Byte order marks are judged first, then zero bytes, then the encoding. A UTF-8 mark or a
// declared "utf-8" in any letter case selects UTF-8; everything else, a missing declaration
// included, is decoded as GBK. The result is UTF-8 either way, without the mark. Both out
// parameters may be null.
std::string DecodeExchangeBytes(std::string_view bytes, bool* fromUtf8, std::size_t* skipped) {
  auto starts = [&](std::initializer_list<unsigned char> mark) {
    if (bytes.size() < mark.size()) return false;
    std::size_t i = 0;
    for (unsigned char m : mark)
      if (static_cast<unsigned char>(bytes[i++]) != m) return false;
    return true;
  };
  // The UTF-32 marks must be tested before the UTF-16 ones, because FF FE 00 00 also begins with
  // the UTF-16 mark FF FE.
  if (starts({0x00, 0x00, 0xFE, 0xFF}) || starts({0xFF, 0xFE, 0x00, 0x00}))
    EncodingError(0, "不支持UTF-32编码的文件");
  if (starts({0xFE, 0xFF}) || starts({0xFF, 0xFE})) EncodingError(0, "不支持UTF-16编码的文件");

  // Names and values are later handled as zero-terminated strings, which a zero byte would cut
  // short.
  if (const void* nul = std::memchr(bytes.data(), 0, bytes.size()))
    EncodingError(static_cast<const char*>(nul) - bytes.data(), "文件中有空字符");

  std::size_t bom = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
  bool utf8 = bom > 0 || IsUtf8Name(DeclaredEncoding(bytes));
  if (fromUtf8) *fromUtf8 = utf8;
  if (skipped) *skipped = bom;
  if (utf8) {
    std::string_view body = bytes.substr(bom);
    // Passing `bom` as the base makes reported offsets count the three mark bytes that `body` no
    // longer has.
    ValidateUtf8(body, bom);
    return std::string(body);
  }
  return DecodeGbk(bytes);
}

// Starts with an empty project, so root_ is a real element before any file is loaded and the
// finders simply find nothing.
TMXFileRW::TMXFileRW() { LoadBytes("<Project/>"); }

void TMXFileRW::LoadFile(const std::string& fileName) {
  // A blank name is not an error: it resets the object to the same empty project as the
  // constructor.
  if (TrimBlanks(fileName).empty()) {
    LoadBytes("<Project/>");
    return;
  }
  std::optional<std::string> bytes = ReadFileBytes(fileName);
  if (!bytes) throw Error("交换文件不存在或无法读取：" + fileName);
  LoadBytes(*bytes);
}

void TMXFileRW::LoadBytes(std::string_view bytes) {
  bool fromUtf8 = false;
  std::size_t skipped = 0;
  // Decoding comes before any member is touched, so an encoding error leaves the document loaded
  // earlier intact. A parse error further down does not: it leaves the object without a document
  // or root.
  std::string decoded = DecodeExchangeBytes(bytes, &fromUtf8, &skipped);

  // The parsed tree points into buffer_, so the tree must go before the buffer is replaced. Every
  // node and attribute value handed out earlier becomes invalid here.
  doc_.reset();
  root_ = pugi::xml_node();
  buffer_ = std::move(decoded);
  // Must run before the in-place parse, which resolves the references and overwrites the buffer. A
  // GBK file without such references needs no check, since its own characters all have a GBK form.
  needsGbkCheck_ = fromUtf8 || HasReferenceWithoutGbkForm(buffer_);
  // Escapes resolved; attribute values and line ends kept as written.
  pugi::xml_parse_result result = doc_.load_buffer_inplace(
      buffer_.data(), buffer_.size(), pugi::parse_minimal | pugi::parse_escapes,
      pugi::encoding_utf8);
  if (!result) {
    std::size_t offset = result.offset < 0 ? 0 : static_cast<std::size_t>(result.offset);
    if (offset > buffer_.size()) offset = buffer_.size();
    // The offset in the file's own bytes.
    std::size_t fileOffset =
        fromUtf8 ? offset + skipped : GbkLength(std::string_view(buffer_).substr(0, offset));
    std::string what = result.status == pugi::status_end_element_mismatch ||
                               result.status == pugi::status_unrecognized_tag ||
                               result.status == pugi::status_bad_start_element ||
                               result.status == pugi::status_no_document_element
                           ? "文件不完整或已损坏"
                           : "不是有效的XML文件";
    doc_.reset();
    buffer_.clear();
    throw Error("交换文件格式错误（第" + Offset(fileOffset) + "字节）：" + what + "（" +
                result.description() + "）");
  }
  root_ = doc_.document_element();
  if (!root_) {
    doc_.reset();
    buffer_.clear();
    throw Error("交换文件格式错误（第0字节）：文件中没有根元素");
  }
}

// Text between the tags also forms nodes, so this and NextElement step over everything that is not
// an element. Both give a null node at the end, and a null node as argument gives null as well,
// which lets loops run without extra tests.
pugi::xml_node FirstElement(pugi::xml_node parent) {
  pugi::xml_node n = parent.first_child();
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

pugi::xml_node NextElement(pugi::xml_node node) {
  pugi::xml_node n = node.next_sibling();
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

// Takes the first match among the direct children of the root, whereas LastChildOf and
// LastGrandChild take the last. Names are compared with case, unlike attribute names.
pugi::xml_node TMXFileRW::FindTable(const char* name) const {
  for (pugi::xml_node n = FirstElement(root_); n; n = NextElement(n))
    if (std::strcmp(n.name(), name) == 0) return n;
  return {};
}

pugi::xml_node TMXFileRW::LastChildOf(pugi::xml_node parent, const char* name) const {
  pugi::xml_node found;
  for (pugi::xml_node n = FirstElement(parent); n; n = NextElement(n))
    if (std::strcmp(n.name(), name) == 0) found = n;
  return found;
}

// Searches all `middle` elements under ResourceTable, not just the last one. If the first holds a
// match and the second holds none, the match from the first is returned.
pugi::xml_node TMXFileRW::LastGrandChild(const char* middle, const char* name) const {
  pugi::xml_node resources = FindTable("ResourceTable");
  pugi::xml_node found;
  if (!resources) return found;
  for (pugi::xml_node m = FirstElement(resources); m; m = NextElement(m)) {
    if (std::strcmp(m.name(), middle) != 0) continue;
    for (pugi::xml_node n = FirstElement(m); n; n = NextElement(n))
      if (std::strcmp(n.name(), name) == 0) found = n;
  }
  return found;
}

// If the table occurs more than once, the last one inside the first ConstructionTable counts; a
// later ConstructionTable is not searched.
pugi::xml_node TMXFileRW::FindConstrucTable() const {
  pugi::xml_node construction = FindTable("ConstructionTable");
  return construction ? LastChildOf(construction, "ConstrucTable") : pugi::xml_node();
}

pugi::xml_node TMXFileRW::FindEWWBBTable(const char* name) const {
  return LastGrandChild("EWWBBTable", name);
}

// Without a ResourceTable, or without the child in it, the result is a null node, which callers
// can test like a bool.
pugi::xml_node TMXFileRW::FindResourceSumTable() const {
  pugi::xml_node r = FindTable("ResourceTable");
  return r ? LastChildOf(r, "ResourceSumTable") : pugi::xml_node();
}

pugi::xml_node TMXFileRW::FindPrimaryMaterialTable() const {
  pugi::xml_node r = FindTable("ResourceTable");
  return r ? LastChildOf(r, "PrimaryMaterialTable") : pugi::xml_node();
}

pugi::xml_node TMXFileRW::FindBiddingMaterialTable() const {
  pugi::xml_node r = FindTable("ResourceTable");
  return r ? LastChildOf(r, "BiddingMaterialTable") : pugi::xml_node();
}

pugi::xml_node TMXFileRW::FindBiddingMachineTable() const {
  pugi::xml_node r = FindTable("ResourceTable");
  return r ? LastChildOf(r, "BiddingMachineTable") : pugi::xml_node();
}

pugi::xml_node TMXFileRW::FindConcreteList() const {
  return LastGrandChild("ConcreteTable", "ConcreteList");
}

pugi::xml_node TMXFileRW::FindConcreteMaterial() const {
  return LastGrandChild("ConcreteTable", "ConcreteMaterial");
}

pugi::xml_node TMXFileRW::FindMachineryList() const {
  return LastGrandChild("ConstructionMachineryTable", "ConstructionMachineryList");
}

pugi::xml_node TMXFileRW::FindMachineryMaterial() const {
  return LastGrandChild("ConstructionMachineryTable", "CMMPU");
}

namespace {

// FNV-1a over the lower-cased bytes, so "Code" and "CODE" fall on the same slot. The length is
// returned too, which spares the callers a second pass over the name.
std::size_t HashLower(const char* s, std::size_t* length) {
  std::size_t h = 1469598103934665603ull;
  std::size_t n = 0;
  for (; s[n]; ++n) {
    h ^= static_cast<unsigned char>(Lower(s[n]));
    h *= 1099511628211ull;
  }
  *length = n;
  return h;
}

// `lower` must already be in lower case; only `s` is folded here. Comparing lengths first rejects
// most different names that share a slot chain.
bool EqualsLower(const std::string& lower, const char* s, std::size_t length) {
  if (lower.size() != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (lower[i] != Lower(s[i])) return false;
  return true;
}

}  // namespace

AttributeNames::AttributeNames(std::initializer_list<const char*> names) {
  Build(std::vector<const char*>(names));
}

AttributeNames::AttributeNames(const std::vector<const char*>& names) { Build(names); }

// Builds an open-addressing hash table from lower-cased name to position in the list. That
// position is the index under which Attributes stores the value, so the order of the names matters
// to whoever reads them.
void AttributeNames::Build(const std::vector<const char*>& names) {
  if (names.size() > Attributes::kMaxNames) throw std::logic_error("too many attribute names");
  count_ = names.size();
  // The size stays a power of two, so `size - 1` works as a mask, and at least four times the
  // number of names: 10 names give 64 slots. Free slots therefore always remain, and they are what
  // ends the probing loop in Find.
  std::size_t size = 8;
  while (size < names.size() * 4) size *= 2;
  slots_.assign(size, Slot{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t len = 0;
    // A taken slot moves the name on to the next one, wrapping at the end. If a name is listed
    // twice, Find meets the earlier entry first and returns its index.
    std::size_t h = HashLower(names[i], &len) & (size - 1);
    while (slots_[h].index >= 0) h = (h + 1) & (size - 1);
    slots_[h].lower.resize(len);
    for (std::size_t k = 0; k < len; ++k) slots_[h].lower[k] = Lower(names[i][k]);
    slots_[h].index = static_cast<int>(i);
  }
}

int AttributeNames::Find(const char* name) const {
  std::size_t len = 0;
  std::size_t mask = slots_.size() - 1;
  std::size_t h = HashLower(name, &len) & mask;
  while (slots_[h].index >= 0) {
    if (EqualsLower(slots_[h].lower, name, len)) return slots_[h].index;
    h = (h + 1) & mask;
  }
  return -1;
}

// Selects the remembered attribute order for this kind of element and moves it to the front, where
// Find expects it. Must be called before Find for each element.
void AttributeOrder::BeginElement(const char* element) {
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    if (std::strcmp(kinds_[k].element.c_str(), element) != 0) continue;
    if (k != 0) std::swap(kinds_[0], kinds_[k]);
    return;
  }
  constexpr std::size_t kKinds = 8;  // a section holds a few kinds of elements
  // With fewer than eight kinds a new entry is added at the back; once full, the entry at the back
  // is reused and its old order is forgotten. Either way it is swapped to the front and cleared,
  // so no names of another kind remain.
  if (kinds_.size() < kKinds) kinds_.emplace_back();
  std::swap(kinds_[0], kinds_.back());
  kinds_[0].element = element;
  kinds_[0].seen.clear();
}

// Remembers which name stood at each position of the previous element of this kind, so a repeated
// layout costs one string comparison and no hashing. Unknown names are remembered too, with index
// -1.
int AttributeOrder::Find(const char* name, std::size_t position) {
  std::vector<Seen>& seen = kinds_[0].seen;
  if (position < seen.size()) {
    // Files write a name alike on every element of a kind: the letters as met.
    const std::string& met = seen[position].name;
    // Comparing one character more than the length includes the terminating zero, so a remembered
    // "Code" does not match "CodeEx".
    if (std::strncmp(name, met.c_str(), met.size() + 1) == 0) return seen[position].index;
  } else {
    seen.resize(position + 1);
  }
  // A different name at this position replaces the remembered one, so the order follows the latest
  // element. The result is right in any case; only the shortcut is lost.
  Seen& at = seen[position];
  at.name = name;
  at.index = names_.Find(name);
  return at.index;
}

// Looks up every attribute by hash; the other constructor gives the same values through the
// remembered order. Names the element lacks stay null, which differs from an attribute present
// with an empty value.
Attributes::Attributes(const AttributeNames& names, pugi::xml_node element,
                       const TMXFileRW& file) {
  std::fill_n(values_.begin(), names.size(), nullptr);
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
    Take(names.Find(a.name()), a, file);
}

Attributes::Attributes(AttributeOrder& order, pugi::xml_node element, const TMXFileRW& file) {
  std::fill_n(values_.begin(), order.names().size(), nullptr);
  order.BeginElement(element.name());
  std::size_t position = 0;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
    Take(order.Find(a.name(), position++), a, file);
}

// Stores a pointer, not a copy: it leads into the document of `file` unless the value had to be
// replaced. The values therefore hold only until that file is loaded again or destroyed.
void Attributes::Take(int index, pugi::xml_attribute a, const TMXFileRW& file) {
  // Unknown names are skipped. Names match without regard to case, so an element may carry both
  // "Code" and "code"; the first one wins.
  if (index < 0 || values_[index]) return;
  const char* value = a.value();
  if (file.NeedsGbkCheck()) {
    bool ascii = true;
    // ASCII text always has a GBK form, so this quick scan spares most plain values the full
    // check.
    for (const char* p = value; *p && ascii; ++p) ascii = static_cast<unsigned char>(*p) < 0x80;
    const std::string_view v(value);
    if (!ascii && !HasGbkForm(v)) {
      // Reserving once keeps the strings in place. A reallocation would move short strings, whose
      // characters lie inside the string object, and leave pointers already stored in values_
      // dangling. Each index is filled at most once, so kMaxNames is enough.
      if (replaced_.empty()) replaced_.reserve(kMaxNames);
      // The round trip through GBK leaves the text as a GBK file could have held it, so values
      // from UTF-8 files and references match those from GBK files.
      replaced_.push_back(FromGbk(ToGbk(v)));
      value = replaced_.back().c_str();
    }
  }
  values_[index] = value;
}

}  // namespace morvex::exchange
