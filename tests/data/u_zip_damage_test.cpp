// Hostile and damaged packages: nothing outside the destination, no damaged file written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/u_ZIP.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"
#include "tests/data/u_zip_fixture.h"

namespace morvex {
namespace {

using testsupport::Exists;
using testsupport::ListTree;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Builds small packages in memory, changes chosen bytes of their ZIP records, unpacks them in a
// temporary program folder and checks what appears on disk. BuildPackage gives an intact archive,
// LayoutOf finds its records, and a DamageCase then patches them in place. ExpectFailure unpacks
// the result and compares the folder tree before and after. Positions must be taken before the
// damage, since LayoutOf relies on the very fields that some cases overwrite. Further tests cover
// truncated and missing packages and a symbolic link in the destination.
struct Member {
  std::string name;
  std::string bytes;
  ZipMethod method = ZipMethod::kDeflated;
};

std::string BuildPackage(const std::vector<Member>& members) {
  MemoryZipOutput out;
  ZipWriter writer(out, kPackageSignatures);
  // One fixed time for all entries keeps the archive the same from run to run.
  for (const Member& m : members) writer.AddBytes(m.name, m.bytes, 1700000000, m.method);
  writer.Finish();
  return out.Bytes();
}

// Where the records of an archive built by BuildPackage lie.
struct Layout {
  std::size_t end = 0;                 // end record
  std::vector<std::size_t> central;    // central record of each entry
  std::vector<std::size_t> local;      // local header of each entry
};

// Reads little-endian, starting with the highest byte: 78 56 34 12 gives 0x12345678. The cast to
// unsigned char is needed because a byte such as FF could otherwise be sign-extended and set all
// the upper bits. There is no range check, so the caller must pass an offset within the string.
std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
std::uint16_t Get16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}
// Overwrites bytes in place and never changes the length, so the positions in a Layout stay valid
// after a patch.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// Needs an undamaged archive without an archive comment. It follows the end record to the central
// directory and each central record to its local header.
Layout LayoutOf(const std::string& b) {
  Layout l;
  // The end record has 22 fixed bytes and is last in the file when there is no comment. It holds
  // the entry count at +10 and the directory offset at +16.
  l.end = b.size() - 22;
  std::size_t pos = Get32(b, l.end + 16);
  for (unsigned n = 0; n < Get16(b, l.end + 10); ++n) {
    l.central.push_back(pos);
    l.local.push_back(Get32(b, pos + 42));
    // A central record is 46 fixed bytes followed by name, extra field and comment, whose lengths
    // stand at +28, +30 and +32. With no extra field or comment, the record of victim.txt takes 46
    // + 10 = 56 bytes.
    pos += 46 + Get16(b, pos + 28) + Get16(b, pos + 30) + Get16(b, pos + 32);
  }
  return l;
}

// The cases damage the middle entry, index 1, so that they also show whether the entries before
// and after it still come out whole.
const std::vector<Member> kThree = {
    {"a.txt", "first entry, stored", ZipMethod::kStored},
    {"victim.txt", std::string(5000, 'v') + "victim data", ZipMethod::kDeflated},
    {"c.txt", "third entry, deflated", ZipMethod::kDeflated},
};

// With a null damage function the package is left as built, and the members themselves are the
// reason for the failure, such as unsafe names or no entries at all.
struct DamageCase {
  const char* label;
  std::vector<Member> members;
  std::function<void(std::string&, const Layout&)> damage;
  std::vector<std::string> extracted;  // files that must appear, whole and checked
};

class PackageDamageTest : public testsupport::PackageFixture {
 protected:
  // Unpacks `bytes` into a fresh destination and checks that the result is false,
  // that exactly `extracted` appear there with their contents, that an existing
  // file of every other entry's name is unchanged, and that nothing appears
  // anywhere else in the program folder.
  void ExpectFailure(const std::string& bytes, const std::vector<Member>& members,
                     const std::vector<std::string>& extracted, bool destExists = true) {
    // The destination lies inside the program folder, so a file that escapes it by one level still
    // shows up in the tree comparison. The trailing slash matters because names are simply
    // appended.
    const std::string dest = app_ / "dest/";
    const std::string package = app_ / "p.SL";
    WriteBytes(package, bytes);
    if (destExists) {
      ::mkdir(dest.c_str(), 0777);
      // Names with a slash, backslash or colon get no existing file, as creating one would itself
      // write to the odd places that the test watches.
      for (const Member& m : members)
        if (m.name.find('/') == std::string::npos && m.name.find('\\') == std::string::npos &&
            m.name.find(':') == std::string::npos)
          WriteBytes(dest + m.name, "existing " + m.name);
    }
    // Taken after the package and the existing files are written, so any difference afterwards
    // comes from UnpackProject.
    const auto before = ListTree(app_.path());
    EXPECT_FALSE(UnpackProject(package, dest, ""));
    auto after = ListTree(app_.path());
    std::set<std::string> expectedTree = before;
    // If the destination was absent, it may appear only when something was extracted. With nothing
    // extracted, even an empty folder makes the comparison fail.
    if (!destExists && !extracted.empty()) expectedTree.insert("dest/");
    // When the destination existed, these names are already in the tree and the insertion changes
    // nothing; the content checks below then tell new files from old ones.
    for (const std::string& name : extracted) expectedTree.insert("dest/" + name);
    EXPECT_EQ(after, expectedTree);
    for (const Member& m : members) {
      const bool wanted = std::find(extracted.begin(), extracted.end(), m.name) != extracted.end();
      const std::string path = dest + m.name;
      if (wanted) {
        EXPECT_TRUE(ReadBytes(path) == m.bytes) << m.name;
      } else if (destExists && Exists(path)) {
        // An entry that fails must not replace the file that was there. If it had been deleted
        // instead, the tree comparison above would have failed.
        EXPECT_EQ(ReadBytes(path), "existing " + m.name);
      }
    }
    // Each call needs a fresh destination, because the same case runs again without one.
    std::filesystem::remove_all(dest);
  }
};

TEST_F(PackageDamageTest, EachDamageFailsWithoutHarm) {
  // In a central record the patches go to +20 compressed size, +24 full size, +38 external
  // attributes, whose upper half holds the Unix mode, and +42 local header offset. The CRC case
  // skips the 30-byte local header and the 7 letters of bad.txt, then flips a bit in the fourth
  // data byte. Damage to one entry costs only that entry, while damage to the end record must
  // leave nothing extracted.
  const DamageCase cases[] = {
      {"unsafe names beside a good one",
       {{"../evil.txt", "e"}, {"/abs/evil.txt", "e"}, {"a\\..\\..\\x.txt", "e"}, {"C:\\evil.txt", "e"},
        {"C:evil.txt", "e"}, {"a/../../x.txt", "e"}, {"ok.txt", "fine"}},
       nullptr,
       {"ok.txt"}},
      {"CRC mismatch in a stored entry",
       {{"a.txt", "first"}, {"bad.txt", "stored data here", ZipMethod::kStored}},
       [](std::string& b, const Layout& l) { b[l.local[1] + 30 + 7 + 3] ^= 0x01; },
       {"a.txt"}},
      {"local header offset past the end of the file", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 42, 0x7FFFFFF0u); },
       {"a.txt", "c.txt"}},
      {"local name length running past the record", kThree,
       [](std::string& b, const Layout& l) { Put16(b, l.local[1] + 26, 0xFFFF); },
       {"a.txt", "c.txt"}},
      {"local extra length running past the record", kThree,
       [](std::string& b, const Layout& l) { Put16(b, l.local[1] + 28, 0xFFFF); },
       {"a.txt", "c.txt"}},
      {"compressed size running past the file", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 20, 0x7FFFFFF0u); },
       {"a.txt", "c.txt"}},
      {"local name differs from the directory", kThree,
       [](std::string& b, const Layout& l) { b[l.local[1] + 30] = 'V'; },
       {"a.txt", "c.txt"}},
      {"local method differs from the directory", kThree,
       [](std::string& b, const Layout& l) { Put16(b, l.local[1] + 8, 0); },
       {"a.txt", "c.txt"}},
      {"method other than 0 and 8", kThree,
       [](std::string& b, const Layout& l) {
         // Both headers get the same method, so the entry can't fail merely because they differ,
         // which is a case of its own above.
         Put16(b, l.local[1] + 8, 12);
         Put16(b, l.central[1] + 10, 12);
       },
       {"a.txt", "c.txt"}},
      {"ZIP64 size marker in the entry", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 24, 0xFFFFFFFFu); },
       {"a.txt", "c.txt"}},
      {"ZIP64 offset marker in the entry", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 42, 0xFFFFFFFFu); },
       {"a.txt", "c.txt"}},
      {"symbolic link entry", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 38, 0120777u << 16); },
       {"a.txt", "c.txt"}},
      {"device entry", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 38, 0020644u << 16); },
       {"a.txt", "c.txt"}},
      {"inflated data beyond the declared size", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.central[1] + 24, 100); },
       {"a.txt", "c.txt"}},
      {"end record points past the end of the file", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.end + 16, static_cast<std::uint32_t>(b.size())); },
       {}},
      {"central directory size runs past the end record", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.end + 12, Get32(b, l.end + 12) + 100); },
       {}},
      {"more entries counted than the directory holds", kThree,
       [](std::string& b, const Layout& l) {
         // The end record counts entries twice, for this disk at +8 and in total at +10. Both
         // become 4 while the directory holds 3, so the two counts still agree with each other.
         Put16(b, l.end + 8, 4);
         Put16(b, l.end + 10, 4);
       },
       {}},
      {"ZIP64 count in the end record", kThree,
       [](std::string& b, const Layout& l) {
         // In both count fields, 0xFFFF means that the real number is in a ZIP64 record.
         Put16(b, l.end + 8, 0xFFFF);
         Put16(b, l.end + 10, 0xFFFF);
       },
       {}},
      {"ZIP64 offset in the end record", kThree,
       [](std::string& b, const Layout& l) { Put32(b, l.end + 16, 0xFFFFFFFFu); },
       {}},
      {"zero entries", {}, nullptr, {}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Built anew for each case, as the damage changes the string itself.
    std::string bytes = BuildPackage(c.members);
    // The layout is worked out as an argument, so it is complete before the damage function
    // touches any byte.
    if (c.damage) c.damage(bytes, LayoutOf(bytes));
    ExpectFailure(bytes, c.members, c.extracted, /*destExists=*/true);
    ExpectFailure(bytes, c.members, c.extracted, /*destExists=*/false);
  }
  // The absolute name points outside the program folder, where the tree comparison does not look.
  EXPECT_FALSE(Exists("/abs/evil.txt"));
}

TEST_F(PackageDamageTest, ATruncatedPackageNeverGivesPartOfAFile) {
  const std::vector<Member> members = {
      {"ATemp.zb", "rich text", ZipMethod::kStored},
      {"ATemp.dat", testsupport::MixedBytes(2000, 5)},
      {"FLSZ.ini", "[FL]\r\n"},
  };
  const std::string bytes = BuildPackage(members);
  const std::string package = app_ / "p.SL";
  const std::string dest = app_ / "dest/";
  // Tries every shorter length from the empty file to one byte short. The package is unpacked once
  // per byte, so the members should stay small.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    WriteBytes(package, bytes.substr(0, length));
    ASSERT_FALSE(UnpackProject(package, dest, ""));
    // Complete files are allowed even though the call fails. If no destination was made, ListTree
    // returns an empty set and the loop does not run.
    for (const std::string& name : ListTree(dest)) {
      // Starts as false, so a file whose name matches no member fails as well as one with partial
      // contents.
      bool whole = false;
      for (const Member& m : members)
        if (m.name == name) whole = ReadBytes(dest + name) == m.bytes;
      EXPECT_TRUE(whole) << name;
    }
    std::filesystem::remove_all(dest);
  }
}

TEST_F(PackageDamageTest, AMissingPackageFails) {
  EXPECT_FALSE(UnpackProject(app_ / "missing.SL", app_ / "dest/", ""));
  // A package that can't be opened must not leave an empty destination behind.
  EXPECT_FALSE(Exists(app_ / "dest"));
}

TEST_F(PackageDamageTest, StoredFoldersAreRecreatedWithoutFollowingLinks) {
  // The first entry is a folder by itself, the second needs a folder that has no entry of its own,
  // and the third leads through the link made below.
  const std::string bytes = BuildPackage({{"sub/", ""}, {"sub/inner/x.txt", "x"}, {"link/y.txt", "y"}});
  const std::string package = app_ / "p.SL";
  WriteBytes(package, bytes);
  const std::string dest = app_ / "dest/";
  const std::string outside = app_ / "outside/";
  ::mkdir(dest.c_str(), 0777);
  ::mkdir(outside.c_str(), 0777);
  // Without the link the last check would prove nothing, so the test stops if it can't be created.
  ASSERT_EQ(::symlink(outside.c_str(), (dest + "link").c_str()), 0);
  // The entry behind the link makes the whole call fail, yet the file in sub/inner is still
  // expected to be written.
  EXPECT_FALSE(UnpackProject(package, dest, ""));
  EXPECT_EQ(ReadBytes(dest + "sub/inner/x.txt"), "x");
  EXPECT_TRUE(ListTree(outside).empty());
}

}  // namespace
}  // namespace morvex
