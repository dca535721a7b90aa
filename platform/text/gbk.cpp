// GBK conversion through glibc's iconv "GBK" tables, with an ASCII fast path.
//
// iconv is asked once per process for the form of every character of the Basic
// Multilingual Plane and of every double-byte GBK code; the answers are kept in
// two tables, so bulk conversion of records costs one table look-up a character
// and one bad character never affects its neighbours. GBK has no form for
// characters outside the Basic Multilingual Plane.
#include "platform/text/gbk.h"

#include "platform/text/utf8.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace morvex {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr unsigned char kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr std::size_t kTrailCount = kTrailLast - kTrailFirst + 1;

struct Tables {
  // GBK form of each BMP code point: 0 none, < 0x100 one byte, else lead << 8 | trail.
  std::array<std::uint16_t, 0x10000> encode{};
  // Code point of each single byte 0x80..0xFF (0: invalid).
  std::array<char16_t, 0x80> single{};
  // Code point of each double-byte code (0: invalid).
  std::array<char16_t, (kLeadLast - kLeadFirst + 1) * kTrailCount> pair{};
};

// Converts `in` with `cd` as one unit; true when all of it converted.
bool ConvertWhole(iconv_t cd, const char* in, std::size_t inLen, char* out, std::size_t& outLen) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  std::size_t srcLeft = inLen;
  char* dst = out;
  std::size_t dstLeft = outLen;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  if (srcLeft != 0) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  outLen = static_cast<std::size_t>(dst - out);
  return true;
}

std::unique_ptr<Tables> BuildTables() {
  auto t = std::make_unique<Tables>();
  iconv_t toGbk = iconv_open("GBK", "UTF-32LE");
  iconv_t fromGbk = iconv_open("UTF-32LE", "GBK");
  if (toGbk == reinterpret_cast<iconv_t>(-1) || fromGbk == reinterpret_cast<iconv_t>(-1)) {
    // Without the glibc GBK module only ASCII converts; everything else becomes "?".
    if (toGbk != reinterpret_cast<iconv_t>(-1)) iconv_close(toGbk);
    if (fromGbk != reinterpret_cast<iconv_t>(-1)) iconv_close(fromGbk);
    return t;
  }
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8), 0, 0};
    char out[8];
    std::size_t outLen = sizeof out;
    if (!ConvertWhole(toGbk, reinterpret_cast<const char*>(in), 4, out, outLen)) continue;
    const auto b0 = static_cast<unsigned char>(out[0]);
    if (outLen == 1 && b0 >= 0x80) {
      t->encode[cp] = b0;
    } else if (outLen == 2 && b0 >= kLeadFirst && b0 <= kLeadLast) {
      t->encode[cp] = static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(out[1]));
    }
  }
  auto decode = [&](const char* in, std::size_t len) -> char16_t {
    unsigned char out[16];
    std::size_t outLen = sizeof out;
    if (!ConvertWhole(fromGbk, in, len, reinterpret_cast<char*>(out), outLen) || outLen != 4) return 0;
    const char32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    if (cp < 0x80 || cp > 0xFFFF || cp == kReplacement) return 0;
    return static_cast<char16_t>(cp);
  };
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    const char in = static_cast<char>(b);
    t->single[b - 0x80] = decode(&in, 1);
  }
  for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
    for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      t->pair[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] = decode(in, 2);
    }
  }
  iconv_close(toGbk);
  iconv_close(fromGbk);
  return t;
}

const Tables& GetTables() {
  static const std::unique_ptr<Tables> tables = BuildTables();
  return *tables;
}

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
