// GBK conversion by table look-up, with an ASCII fast path.
//
// The tables hold glibc's iconv "GBK" answers for every character of the Basic
// Multilingual Plane and every double-byte GBK code; morvex_gbk_table_gen writes them
// at build time (gbk_tables.inc), so conversion costs one look-up a character from the
// program's first text on, and one bad character never affects its neighbours. GBK has
// no form for characters outside the Basic Multilingual Plane.
#include "platform/text/gbk.h"

#include "platform/text/gbk_layout.h"
#include "platform/text/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace morvex {
namespace {

#include "gbk_tables.inc"

using namespace gbk_layout;

constexpr char32_t kReplacement = 0xFFFD;

struct Tables {
  const std::array<std::uint16_t, kEncodeSize>& encode;
  const std::array<char16_t, kSingleSize>& single;
  const std::array<char16_t, kPairSize>& pair;
};

constexpr Tables kTables{kGbkEncode, kGbkSingle, kGbkPair};

const Tables& GetTables() { return kTables; }

// The GBK form of the character at `s[i]`: sets `consumed` (at least 1) and
// returns the table entry (0 when it has no form; ASCII returns itself | 0x10000).
std::uint32_t GbkFormAt(const Tables& t, std::string_view s, std::size_t i, std::size_t& consumed) {
  char32_t cp;
  const std::size_t len = DecodeUtf8(s, i, cp);
  if (len == 0) {
    consumed = 1;
    return 0;
  }
  consumed = len;
  if (cp < 0x80) return 0x10000 | cp;
  return cp < 0x10000 ? t.encode[cp] : 0;
}

std::size_t FormLength(std::uint32_t form) {
  if (form == 0) return 1;  // written as "?"
  if (form & 0x10000) return 1;
  return form < 0x100 ? 1 : 2;
}

}  // namespace

std::string ToGbk(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i == utf8.size()) break;
    std::size_t consumed;
    const std::uint32_t form = GbkFormAt(t, utf8, i, consumed);
    i += consumed;
    if (form == 0) {
      out += '?';
    } else if (form < 0x100) {
      out += static_cast<char>(form);
    } else {
      out += static_cast<char>(form >> 8);
      out += static_cast<char>(form & 0xFF);
    }
  }
  return out;
}

std::string FromGbk(std::string_view gbk) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  std::size_t i = 0;
  while (i < gbk.size()) {
    std::size_t run = i;
    while (run < gbk.size() && static_cast<unsigned char>(gbk[run]) < 0x80) ++run;
    out.append(gbk.data() + i, run - i);
    i = run;
    if (i == gbk.size()) break;
    const auto b0 = static_cast<unsigned char>(gbk[i]);
    char32_t cp = 0;
    std::size_t consumed = 1;
    if (b0 >= kLeadFirst && b0 <= kLeadLast && i + 1 < gbk.size()) {
      const auto b1 = static_cast<unsigned char>(gbk[i + 1]);
      if (b1 >= kTrailFirst && b1 <= kTrailLast && b1 != 0x7F) {
        cp = t.pair[(b0 - kLeadFirst) * kTrailCount + (b1 - kTrailFirst)];
        // An unmapped pair is one bad character, unless its second byte is ASCII,
        // which then stands for itself.
        if (cp != 0 || b1 >= 0x80) consumed = 2;
      }
    }
    if (cp == 0 && consumed == 1) cp = t.single[b0 - 0x80];
    AppendUtf8(out, cp != 0 ? cp : kReplacement);
    i += consumed;
  }
  return out;
}

std::size_t DecodeGbkStrict(std::string_view gbk, std::string& out, bool& unfinished) {
  const Tables& t = GetTables();
  unfinished = false;
  const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
  const std::size_t n = gbk.size();
  // ASCII stays one byte and a double-byte character becomes three: half as much
  // again is room enough, unless the text has many single bytes above 0x7F, each of
  // which becomes three bytes as well; then the room grows.
  const std::size_t start = out.size();
  out.resize(start + n + n / 2 + 8);
  char* dst = out.data() + start;
  char* end = out.data() + out.size();
  std::size_t i = 0;
  auto room = [&](std::size_t needed) {
    if (static_cast<std::size_t>(end - dst) >= needed) return;
    const std::size_t used = static_cast<std::size_t>(dst - out.data());
    out.resize(out.size() + (n - i) * 3 + needed);
    dst = out.data() + used;
    end = out.data() + out.size();
  };
  auto fail = [&](std::size_t at) {
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return at;
  };
  while (i < n) {
    // ASCII runs, eight bytes at a time.
    room(8);
    while (i + 8 <= n && end - dst >= 8) {
      std::uint64_t word;
      std::memcpy(&word, in + i, 8);
      if (word & 0x8080808080808080ull) break;
      std::memcpy(dst, in + i, 8);
      dst += 8;
      i += 8;
    }
    while (i < n && in[i] < 0x80 && dst < end) *dst++ = static_cast<char>(in[i++]);
    if (i == n) break;
    if (in[i] < 0x80) continue;  // out of room: grow, then go on
    room(3);
    const unsigned char b0 = in[i];
    char32_t cp = 0;
    std::size_t consumed = 1;
    if (b0 >= kLeadFirst && b0 <= kLeadLast) {
      if (i + 1 == n) {
        unfinished = true;
        return fail(i);
      }
      const unsigned char b1 = in[i + 1];
      if (b1 >= kTrailFirst && b1 <= kTrailLast && b1 != 0x7F)
        cp = t.pair[(b0 - kLeadFirst) * kTrailCount + (b1 - kTrailFirst)];
      consumed = 2;
    } else {
      cp = t.single[b0 - 0x80];
    }
    if (cp == 0) return fail(i);
    // Every code is in the Basic Multilingual Plane and above 0x7F.
    if (cp < 0x800) {
      *dst++ = static_cast<char>(0xC0 | cp >> 6);
      *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *dst++ = static_cast<char>(0xE0 | cp >> 12);
      *dst++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    i += consumed;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return std::string_view::npos;
}

std::size_t GbkLength(std::string_view utf8) {
  const Tables& t = GetTables();
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++n;
      ++i;
      continue;
    }
    std::size_t consumed;
    n += FormLength(GbkFormAt(t, utf8, i, consumed));
    i += consumed;
  }
  return n;
}

std::string GbkCut(std::string_view utf8, std::size_t maxBytes) {
  const Tables& t = GetTables();
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t consumed = 1;
    std::size_t len = 1;
    if (static_cast<unsigned char>(utf8[i]) >= 0x80) len = FormLength(GbkFormAt(t, utf8, i, consumed));
    if (n + len > maxBytes) break;
    n += len;
    i += consumed;
  }
  return std::string(utf8.substr(0, i));
}

bool HasGbkForm(std::string_view utf8, std::size_t* badOffset) {
  const Tables& t = GetTables();
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t consumed;
    if (GbkFormAt(t, utf8, i, consumed) == 0) {
      if (badOffset) *badOffset = i;
      return false;
    }
    i += consumed;
  }
  return true;
}

}  // namespace morvex
