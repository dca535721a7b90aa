// Tests of the temporary files of writers that died before they were done: the next
// save of the same file removes them, and never one that a live writer holds. The
// writers that die are child processes killed with SIGKILL in the middle of a write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/ini/ini_file.h"
#include "platform/zip/zip_output.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ChildProcess;

// More than the writer buffers, so that its temporary file holds them all.
constexpr std::size_t kChildBytes = std::size_t{3} << 20;

// A child process that starts replacing `path` with `kChildBytes` bytes of `fill`,
// writes them into its temporary file and pauses there; resumed, it commits.
template <typename Writer = AtomicFileWriter>
ChildProcess StartChildWriter(const std::string& path, char fill) {
  return ChildProcess([path, fill](ChildProcess& self) {
    Writer writer(path);
    const std::string bytes(kChildBytes, fill);
    if constexpr (std::is_same_v<Writer, AtomicZipFile>)
      writer.Write(bytes.data(), bytes.size());
    else
      writer.Write(bytes);
    if (self.Pause()) writer.Commit();
  });
}

// The sizes of the temporary files of `name` in `dir`.
std::vector<long long> TemporariesOf(const testsupport::TempDir& dir, const std::string& name) {
  std::vector<long long> sizes;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().starts_with("." + name + ".tmp-"))
      sizes.push_back(static_cast<long long>(e.file_size()));
  return sizes;
}

struct NextSave {
  const char* writer;
  std::function<void(const std::string& path)> save;
};

const NextSave kNextSaves[] = {
    {"WriteFileAtomic", [](const std::string& path) { WriteFileAtomic(path, "[S]\r\nK=new\r\n"); }},
    {"AtomicFileWriter",
     [](const std::string& path) {
       AtomicFileWriter writer(path);
       writer.Write("[S]\r\nK=new\r\n");
       writer.Commit();
     }},
    {"IniFile", [](const std::string& path) { IniFile(path).WriteString("S", "K", "new"); }},
};

TEST(AbandonedTemporaryTest, TheNextSaveOfTheFileRemovesTheTemporaryOfAKilledWriter) {
  for (const NextSave& next : kNextSaves) {
    SCOPED_TRACE(next.writer);
    testsupport::TempDir dir;
    WriteFileAtomic(dir / "a.ini", "[S]\r\nK=old\r\n");
    for (const char* name : {"a.ini", "b.ini"}) {
      ChildProcess child = StartChildWriter(dir / name, 'k');
      ASSERT_TRUE(child.WaitForPause());
      child.Kill();
    }
    // Killed in the middle of the write: the whole temporary file stays, the file is old.
    EXPECT_EQ(TemporariesOf(dir, "a.ini"), std::vector<long long>{kChildBytes});
    EXPECT_EQ(ReadFileBytes(dir / "a.ini"), "[S]\r\nK=old\r\n");

    next.save(dir / "a.ini");
    EXPECT_EQ(ReadFileBytes(dir / "a.ini"), "[S]\r\nK=new\r\n");
    EXPECT_EQ(TemporariesOf(dir, "a.ini"), std::vector<long long>{});
    // Another file's temporaries wait for a save of that file.
    EXPECT_EQ(TemporariesOf(dir, "b.ini"), std::vector<long long>{kChildBytes});
    WriteFileAtomic(dir / "b.ini", "b");
    EXPECT_EQ(TemporariesOf(dir, "b.ini"), std::vector<long long>{});
  }
}

// Archives (a project package) are written the same way.
TEST(AbandonedTemporaryTest, ArchiveWritersRemoveTheTemporariesOfKilledArchiveWriters) {
  testsupport::TempDir dir;
  const std::string path = dir / "ATemp.vip";
  auto writeArchive = [&](const char* bytes) {
    AtomicZipFile next(path);
    next.Write(bytes, 2);
    next.Commit();
  };
  {
    ChildProcess child = StartChildWriter<AtomicZipFile>(path, 'k');
    ASSERT_TRUE(child.WaitForPause());
    child.Kill();
  }
  EXPECT_EQ(TemporariesOf(dir, "ATemp.vip"), std::vector<long long>{kChildBytes});
  writeArchive("PK");
  EXPECT_EQ(ReadFileBytes(path), "PK");
  EXPECT_EQ(TemporariesOf(dir, "ATemp.vip"), std::vector<long long>{});

  // A live writer's temporary stays until that writer commits.
  ChildProcess live = StartChildWriter<AtomicZipFile>(path, 'l');
  ASSERT_TRUE(live.WaitForPause());
  writeArchive("P2");
  EXPECT_EQ(ReadFileBytes(path), "P2");
  EXPECT_EQ(TemporariesOf(dir, "ATemp.vip"), std::vector<long long>{kChildBytes});
  EXPECT_EQ(live.Resume(), 0);
  EXPECT_EQ(ReadFileBytes(path), std::string(kChildBytes, 'l'));
  EXPECT_EQ(TemporariesOf(dir, "ATemp.vip"), std::vector<long long>{});
}

TEST(AbandonedTemporaryTest, ATemporaryThatALiveWriterHoldsIsNeverTouched) {
  testsupport::TempDir dir;
  const std::string path = dir / "a.ini";
  WriteFileAtomic(path, "old");
  ChildProcess child = StartChildWriter(path, 'c');
  ASSERT_TRUE(child.WaitForPause());
  {
    // A writer of this process, made after the fork so that the child does not share it.
    AtomicFileWriter mine(path);
    mine.Write(std::string(kChildBytes, 'm'));
    for (const NextSave& next : kNextSaves) next.save(path);
    EXPECT_EQ(TemporariesOf(dir, "a.ini"), (std::vector<long long>{kChildBytes, kChildBytes}));
    mine.Commit();
  }
  EXPECT_EQ(ReadFileBytes(path), std::string(kChildBytes, 'm'));
  WriteFileAtomic(path, "again");
  ASSERT_EQ(TemporariesOf(dir, "a.ini"), std::vector<long long>{kChildBytes});

  EXPECT_EQ(child.Resume(), 0);  // its commit still finds its temporary file
  EXPECT_EQ(ReadFileBytes(path), std::string(kChildBytes, 'c'));
  EXPECT_EQ(TemporariesOf(dir, "a.ini"), std::vector<long long>{});
}

TEST(AbandonedTemporaryTest, WritersOfOneFileAtOnceNeverTakeEachOthersTemporaries) {
  testsupport::TempDir dir;
  const std::string path = dir / "a.ini";
  constexpr int kWriters = 4;
  constexpr int kSaves = 300;
  std::vector<std::string> failures(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      try {
        for (int i = 0; i < kSaves; ++i)
          WriteFileAtomic(path, std::string(100, static_cast<char>('a' + w)));
      } catch (const std::exception& e) {
        failures[w] = e.what();
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<std::string>(kWriters));
  EXPECT_EQ(TemporariesOf(dir, "a.ini"), std::vector<long long>{});
  EXPECT_EQ(ReadFileBytes(path)->size(), 100u);
}

}  // namespace
}  // namespace morvex
