// Tests of the project database: saving and loading all 22 tables, progress, failures
// that must leave the file as it was, partial and foreign files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "data/uMXData.h"
#include "platform/fs/atomic_file.h"
#include "tests/data/table_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using tabletest::Hex;
using tabletest::RecordBytes;

// These tests fill a TMXDataBase, save it, and check the result through a second database on the
// same path or through the raw bytes. FillRandomProject and ExpectSameProject carry the round
// trips by walking TableOrder, so they cover each table listed there. Where two files should be
// equal, the write counter at offset 20 is patched first, because every save raises it. Entries
// lists the whole folder, so a leftover temporary file is noticed too. The write-failure setting
// outlives a test body, so the destructor clears it even when a fatal assertion returns early.
class Database : public ::testing::Test {
 protected:
  ~Database() override { testing::SetAtomicWriteFailAfter(std::nullopt); }
  std::string Path() const { return dir_ / "ATemp.dat"; }
  std::string Bytes() const { return testsupport::ReadBytes(Path()); }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.insert(e.path().filename().string());
    return names;
  }

  testsupport::TempDir dir_;
};

// Fills every list of `db` with a random number of rows holding random field values.
void FillRandomProject(TMXDataBase& db, std::mt19937& rng) {
  for (const TTableInfo& t : TMXDataBase::TableOrder()) {
    TDataList& list = *db.ListByKey(t.key);
    const int rows = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int i = 0; i < rows; ++i) {
      TDataItem* item = list.Items(list.Add());
      // The record is made for the layout version the list uses in memory, so its bytes can be
      // copied straight into the item's buffer.
      const std::string rec = tabletest::RandomRecord(list.Layout(), list.Layout().version, rng);
      std::memcpy(item->Buffer(), rec.data(), rec.size());
      // Only bill items have charge and content lists; for other items the cast gives null and the
      // step is skipped.
      if (auto* bill = dynamic_cast<TFBFXDataItem*>(item)) {
        for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k) {
          TDEQFDataItem* c = bill->DEQF().Items(bill->DEQF().Add());
          c->Data()->Name.Set("费用" + tabletest::Num(k));
          c->Data()->Rate = k * 0.5;
        }
        for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k)
          bill->DEHL().Items(bill->DEHL().Add())->Data()->Quantity = k;
      }
    }
  }
}

// Every list of `a` and `b` holds the same records in the same order.
void ExpectSameProject(TMXDataBase& a, TMXDataBase& b) {
  for (const TTableInfo& t : TMXDataBase::TableOrder()) {
    TDataList& la = *a.ListByKey(t.key);
    TDataList& lb = *b.ListByKey(t.key);
    ASSERT_EQ(la.Count(), lb.Count()) << t.key;
    for (int i = 0; i < la.Count(); ++i) {
      ASSERT_EQ(RecordBytes(*la.Items(i)), RecordBytes(*lb.Items(i))) << t.key << " row " << i;
      if (auto* ba = dynamic_cast<TFBFXDataItem*>(la.Items(i))) {
        auto* bb = dynamic_cast<TFBFXDataItem*>(lb.Items(i));
        ASSERT_EQ(ba->DEQF().Count(), bb->DEQF().Count());
        ASSERT_EQ(ba->DEHL().Count(), bb->DEHL().Count());
        for (int k = 0; k < ba->DEQF().Count(); ++k)
          EXPECT_EQ(RecordBytes(*ba->DEQF().Items(k)), RecordBytes(*bb->DEQF().Items(k)));
        for (int k = 0; k < ba->DEHL().Count(); ++k)
          EXPECT_EQ(RecordBytes(*ba->DEHL().Items(k)), RecordBytes(*bb->DEHL().Items(k)));
      }
    }
  }
}

// Counts the rows of the tables only; charges and contents inside a bill are not included.
int TotalRows(TMXDataBase& db) {
  int n = 0;
  for (const TTableInfo& t : TMXDataBase::TableOrder()) n += db.ListByKey(t.key)->Count();
  return n;
}

TEST_F(Database, EveryListByKeyAndTypedAccessor) {
  TMXDataBase db(Path());
  EXPECT_EQ(db.ListByKey("JBXX"), &db.JBXX());
  EXPECT_EQ(db.ListByKey("FLSZ"), &db.FLSZ());
  EXPECT_EQ(db.ListByKey("JZGC"), &db.JZGC());
  EXPECT_EQ(db.ListByKey("CSXM"), &db.CSXM());
  EXPECT_EQ(db.ListByKey("JGJX"), &db.JGJX());
  EXPECT_EQ(db.ListByKey("PHB"), &db.PHB());
  EXPECT_EQ(db.ListByKey("JXTBCL"), &db.JXTBCL());
  EXPECT_EQ(db.ListByKey("DDJ"), &db.DDJ());
  EXPECT_EQ(db.ListByKey("SSLGX"), &db.SSLGX());
  // DEQF names a list inside a bill item and not a table of the project, so it has no entry here.
  EXPECT_EQ(db.ListByKey("DEQF"), nullptr);
  std::set<TDataList*> lists;
  for (const TTableInfo& t : TMXDataBase::TableOrder()) lists.insert(db.ListByKey(t.key));
  // 22 different pointers show that no two keys lead to the same list. A null would count as one
  // of the 22, hence the separate check for it.
  EXPECT_EQ(lists.size(), 22u);
  EXPECT_EQ(lists.count(nullptr), 0u);
}

TEST_F(Database, SaveAllReportsProgressBeforeEveryTable) {
  TMXDataBase db(Path());
  db.JBXX().Add();
  std::vector<std::tuple<int, int, std::string>> calls;
  db.SaveAll([&](int pos, int max, const std::string& msg) { calls.emplace_back(pos, max, msg); });
  ASSERT_EQ(calls.size(), 22u);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(std::get<0>(calls[i]), i + 1);
    EXPECT_EQ(std::get<1>(calls[i]), 22);
    EXPECT_EQ(std::get<2>(calls[i]), TMXDataBase::TableOrder()[i].progressText);
  }
  // The loop above compares the messages with the table they come from, so these literals are what
  // fixes the actual wording.
  EXPECT_EQ(std::get<2>(calls[0]), "正在保存基本信息数据...");
  EXPECT_EQ(std::get<2>(calls[19]), "正在保存电电价数据...");
  EXPECT_EQ(std::get<2>(calls[21]), "正在保存砂石料工序数据...");

  std::string withCallback = Bytes();
  db.SaveAll();
  std::string without = Bytes();
  // Each save adds 22 to the counter, so the three files hold 23, 45 and 67. Apart from that,
  // neither the callback nor the choice to skip syncing may change a byte.
  without.replace(20, 4, withCallback.substr(20, 4));
  EXPECT_TRUE(without == withCallback);
  db.SaveAll({}, /*syncToDisk=*/false);
  std::string scratch = Bytes();
  scratch.replace(20, 4, withCallback.substr(20, 4));
  EXPECT_TRUE(scratch == withCallback);
}

TEST_F(Database, AnErrorDuringSaveLeavesTheFileAsItWas) {
  TMXDataBase db(Path());
  std::mt19937 rng(5);
  FillRandomProject(db, rng);
  db.SaveAll();
  const std::string before = Bytes();
  const auto entriesBefore = Entries();
  // The project is changed first so that a save that did get through would produce a different
  // file and fail the comparisons below.
  db.JZGC().Add();
  db.ZYCL().Clear();
  int calls = 0;
  EXPECT_THROW(db.SaveAll([&](int, int, const std::string&) {
    // The callback throws on its seventh call. The exception must reach the caller, and the count
    // staying at 7 shows that no further table was started.
    if (++calls == 7) throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(calls, 7);
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(Entries(), entriesBefore);

  // A write that fails after N bytes, at several points of the new file.
  for (std::size_t n : {std::size_t{0}, std::size_t{27}, std::size_t{1500}, before.size() - 1}) {
    testing::SetAtomicWriteFailAfter(n);
    EXPECT_THROW(db.SaveAll(), Error) << n;
    testing::SetAtomicWriteFailAfter(std::nullopt);
    EXPECT_TRUE(Bytes() == before) << n;
    EXPECT_EQ(Entries(), entriesBefore) << n;
  }
  // WriteList is atomic too.
  testing::SetAtomicWriteFailAfter(10);
  EXPECT_THROW(db.FileIO().WriteList("JZGC", db.JZGC()), Error);
  testing::SetAtomicWriteFailAfter(std::nullopt);
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(Entries(), entriesBefore);
}

TEST_F(Database, TheTemporaryOfASaveKilledHalfwayGoesWithTheNextSave) {
  TMXDataBase db(Path());
  std::mt19937 rng(11);
  FillRandomProject(db, rng);
  db.SaveAll();
  const std::string before = Bytes();
  // This row is in memory but not in the file, so the old and the new content can be told apart.
  db.JZGC().Add();
  {
    // A child process saves the project and is killed while it writes the 8th table.
    testsupport::ChildProcess child([&db](testsupport::ChildProcess& self) {
      db.SaveAll([&self](int pos, int, const std::string&) {
        // The child stops inside the callback and the parent waits for that before killing it, so
        // the save is always cut off at the same point and not by timing.
        if (pos == 8) self.Pause();
      });
    });
    ASSERT_TRUE(child.WaitForPause());
    child.Kill();
  }
  const auto left = Entries();
  // The project file and one temporary. The temporary lies in the same folder under a hidden name
  // built from the file's own.
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& n) { return n.starts_with(".ATemp.dat.tmp-"); }),
            1);
  EXPECT_TRUE(Bytes() == before);

  // The parent's database still holds the added row. Its save must succeed beside the leftover,
  // remove it, and store that row, which the comparison at the end confirms.
  db.SaveAll();
  EXPECT_EQ(Entries(), std::set<std::string>{"ATemp.dat"});
  TMXDataBase fresh(Path());
  fresh.LoadAll();
  ExpectSameProject(db, fresh);
}

TEST_F(Database, RandomProjectsRoundTrip) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("project " + tabletest::Num(round));
    const std::string path = dir_ / ("p" + tabletest::Num(round) + ".dat");
    TMXDataBase db(path);
    FillRandomProject(db, rng);
    db.SaveAll();
    const std::string first = testsupport::ReadBytes(path);
    TMXDataBase fresh(path);
    fresh.LoadAll();
    ExpectSameProject(db, fresh);
    fresh.SaveAll();
    std::string second = testsupport::ReadBytes(path);
    ASSERT_EQ(second.size(), first.size());
    // The counter has to differ, 23 against 45, which proves that the second save really wrote the
    // file. With it patched, loading and saving must reproduce every other byte.
    EXPECT_NE(second.substr(20, 4), first.substr(20, 4));
    second.replace(20, 4, first.substr(20, 4));
    EXPECT_TRUE(second == first);
  }
}

TEST_F(Database, ReloadAllReadsTheFileIntoTheItemsItHolds) {
  // Each round reloads a database holding one random project from the file of another:
  // more or fewer rows, charges and contents than its items hold.
  std::mt19937 rng(77);
  const std::string path = dir_ / "copy.dat";
  TMXDataBase db(path);
  FillRandomProject(db, rng);
  db.SaveAll();
  db.LoadAll();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("project " + tabletest::Num(round));
    {
      TMXDataBase other(dir_ / "other.dat");
      FillRandomProject(other, rng);
      other.SaveAll();
    }
    // The file is replaced under the path that db already uses, so ReloadAll must take its
    // directory and segments from the new content and not from what it knew before.
    WriteFileAtomic(path, testsupport::ReadBytes(dir_ / "other.dat"));
    // Removed so that the next round's project starts from a new file.
    std::filesystem::remove(dir_ / "other.dat");
    db.ReloadAll();
    TMXDataBase fresh(path);
    fresh.LoadAll();
    ExpectSameProject(db, fresh);
  }

  // A table of an older layout is converted into kept items as into new ones (the
  // conversion rewrites every byte), and tables the file lacks end empty.
  const std::string zycl = tabletest::RandomRecord(kTRCJUnitRecordLayout, 0, rng);
  testsupport::WriteBytes(path, tabletest::FileBuilder().Add("ZYCL", 0, zycl).Build());
  for (int i = 0; i < 3; ++i) {
    TDataItem* row = db.ZYCL().Items(db.ZYCL().Add());
    // The rows are filled with a fixed byte so that anything the conversion left unwritten would
    // differ from the freshly loaded copy.
    std::memset(row->Buffer(), 0x5A, static_cast<std::size_t>(row->GetSize()));
  }
  db.ReloadAll();
  TMXDataBase fresh(path);
  fresh.LoadAll();
  ExpectSameProject(db, fresh);
  // The file holds one ZYCL record and nothing else, so the extra rows must be gone and the other
  // 21 lists empty.
  EXPECT_EQ(TotalRows(db), 1);
}

TEST_F(Database, AFileWithSomeTablesLoadsThemAndGetsTheRestAppended) {
  std::mt19937 rng(9);
  const std::string jbxx = tabletest::RandomRecord(kTJBXXRecordLayout, 0, rng);
  const std::string zycl = tabletest::RandomRecord(kTRCJUnitRecordLayout, 2, rng);
  testsupport::WriteBytes(Path(), tabletest::FileBuilder().Add("JBXX", 0, jbxx).Add("ZYCL", 2, zycl).Build());
  TMXDataBase db(Path());
  db.LoadAll();
  ASSERT_EQ(db.JBXX().Count(), 1);
  ASSERT_EQ(db.ZYCL().Count(), 1);
  EXPECT_EQ(TotalRows(db), 2);
  EXPECT_EQ(RecordBytes(*db.ZYCL().Items(0)), zycl);
  db.SaveAll();
  const std::string f = Bytes();
  // The two stored records, 1120 and 1024 bytes, follow a directory that has grown from 2 to 22
  // entries.
  ASSERT_EQ(f.size(), 1436u + 1120u + 1024u);
  std::vector<std::string> names;
  for (int i = 0; i < 22; ++i) {
    const char* e = f.data() + 28 + 64 * i;
    names.emplace_back(e + 1, static_cast<unsigned char>(e[0]));
  }
  // Entries already in the file keep their order; the other 20 follow in table order.
  std::vector<std::string> expected = {"JBXX", "ZYCL"};
  for (const TTableInfo& t : TMXDataBase::TableOrder())
    if (t.key != "JBXX" && t.key != "ZYCL") expected.emplace_back(t.key);
  EXPECT_EQ(names, expected);
}

TEST_F(Database, EntriesOfANewerProgramKeepTheirPlaceVersionAndBytes) {
  std::string foreign(100, '\0');
  // The step of 7 gives 100 different byte values, wrapping past 255 (i = 36 gives 253, i = 37
  // gives 4), so a shifted or shortened copy can't match.
  for (int i = 0; i < 100; ++i) foreign[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + 1);
  testsupport::WriteBytes(Path(), tabletest::FileBuilder().Add("FLSZ", 0, "").Add("XYZT", 9, foreign).Build(40));
  TMXDataBase db(Path());
  db.LoadAll();
  db.FLSZ().Add();
  db.SaveAll();
  const std::string f = Bytes();
  // The counter was built as 40 and rises by 22, one for each known table; the entry that is only
  // carried along adds nothing. It does count in the directory, which therefore has 23 entries.
  EXPECT_EQ(Hex(f.substr(20, 4)), Hex(tabletest::Le<std::uint32_t>(62)));
  EXPECT_EQ(Hex(f.substr(24, 4)), Hex(tabletest::Le<std::uint32_t>(23)));
  const char* e = f.data() + 28 + 64;  // the second entry
  ASSERT_EQ(std::string(e, 5), "\x04XYZT");
  std::int32_t version;
  std::int64_t offset, size;
  std::memcpy(&version, e + 28, 4);
  std::memcpy(&offset, e + 32, 8);
  std::memcpy(&size, e + 40, 8);
  EXPECT_EQ(version, 9);
  EXPECT_EQ(size, 100);
  // The directory ends at 28 + 23 * 64 = 1500, and the new FLSZ row of 664 bytes comes first, so
  // the unknown segment moves to 2164. Its offset is rewritten while its bytes stay the same.
  EXPECT_EQ(offset, 28 + 23 * 64 + 664);
  EXPECT_EQ(f.substr(static_cast<std::size_t>(offset), 100), foreign);
  TMXDataBase again(Path());
  again.LoadAll();
  EXPECT_EQ(again.FLSZ().Count(), 1);
}

TEST_F(Database, CreateMakesTheFoldersAndAnEmptyFile) {
  const std::string path = dir_ / "a/b/c/ATemp.dat";
  TMXDataBase db(path);
  // The constructor alone creates the missing folders and writes the 28-byte header, before any
  // save.
  EXPECT_EQ(testsupport::ReadBytes(path).size(), 28u);
  db.LoadAll();
  EXPECT_EQ(TotalRows(db), 0);
  EXPECT_EQ(db.FileIO().FileName(), path);
}

TEST_F(Database, DestroyingWritesNothingAndTwoDatabasesShareNothing) {
  const std::string copy = dir_ / "ATemp1.dat";
  {
    TMXDataBase db(Path());
    db.JBXX().Items(db.JBXX().Add())->SetText("Name", "工程名称");
    db.SaveAll();
  }
  std::filesystem::copy_file(Path(), copy);
  const std::string saved = Bytes();
  TMXDataBase project(Path());
  TMXDataBase check(copy);
  project.LoadAll();
  check.LoadAll();
  check.JBXX().Items(0)->SetText("Name", "改过");
  check.GCHZ().Add();
  // Only the copy is saved. The other database must keep its own name and row count in memory, and
  // its file must stay as it was.
  check.SaveAll({}, false);
  EXPECT_EQ(project.JBXX().Items(0)->GetText("Name"), "工程名称");
  EXPECT_EQ(project.GCHZ().Count(), 0);
  // This row is never saved, so the last comparison also shows that changing a list doesn't touch
  // the file.
  project.JZGC().Add();
  {
    TMXDataBase reopened(copy);
    reopened.LoadAll();
    EXPECT_EQ(reopened.JBXX().Items(0)->GetText("Name"), "改过");
    EXPECT_EQ(reopened.GCHZ().Count(), 1);
  }
  EXPECT_TRUE(Bytes() == saved);
}

TEST_F(Database, LoadAllLeavesEveryListEmptyOnError) {
  // JBXX and a bill item load before the damaged ZYCL segment (one and a half records).
  std::mt19937 rng(4);
  const std::string bill = tabletest::RandomRecord(kTFBFXRecordLayout, 1, rng) +
                           tabletest::EntryBytes("ZMQF", 0, 0, 0) +
                           tabletest::EntryBytes("DEHL", 0, 0, 0);
  const std::string zycl = tabletest::RandomRecord(kTRCJUnitRecordLayout, 2, rng);
  testsupport::WriteBytes(Path(), tabletest::FileBuilder()
                                      .Add("JBXX", 0, tabletest::RandomRecord(kTJBXXRecordLayout, 0, rng))
                                      .Add("JZGC", 1, bill)
                                      .Add("ZYCL", 2, zycl + zycl.substr(0, 512))
                                      .Build());
  const std::string before = Bytes();
  TMXDataBase db(Path());
  // A row from before the load must disappear too, so the total below is 0 and not 1.
  db.JBXX().Add();
  EXPECT_THROW(db.LoadAll(), EReadError);
  EXPECT_EQ(TotalRows(db), 0);
  EXPECT_TRUE(Bytes() == before);
  // ReadList of the one table keeps the complete record.
  EXPECT_THROW(db.FileIO().ReadList("ZYCL", db.ZYCL()), EReadError);
  ASSERT_EQ(db.ZYCL().Count(), 1);
  EXPECT_EQ(RecordBytes(*db.ZYCL().Items(0)), zycl);
}

}  // namespace
}  // namespace morvex
