// The seed corpus of the check fuzz target (fuzz/corpus/check_project): a few rows of the
// sample project, priced, seeded and never filled. This test makes the seed files,
// checks that the corpus holds exactly them and that each loads. With
// MORVEX_WRITE_CHECK_PROJECT_SEEDS=<folder> it writes them there.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

using testsupport::SampleVariant;

// Keeps the rows of `list` whose 1-based numbers are in `rows`.
void KeepRows(TDataList& list, std::set<int> rows) {
  for (int i = list.Count(); i >= 1; --i)
    if (rows.count(i) == 0) list.Delete(i - 1);
}

// Gives every row of every table a row key made of its table and position, so that the
// saved bytes are the same on every run.
void FixRowKeys(TMXDataBase& db) {
  std::uint8_t table = 0;
  for (const TTableInfo& t : TMXDataBase::TableOrder()) {
    TDataList& list = *db.ListByKey(t.key);
    ++table;
    for (int i = 0; i < list.Count(); ++i) {
      Guid key{table, static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0x40, 0, 0x80};
      std::memcpy(list.Items(i)->Buffer(), key.data(), key.size());
      if (auto* bill = dynamic_cast<TFBFXDataItem*>(list.Items(i))) {
        for (int k = 0; k < bill->DEQF().Count(); ++k) {
          key[2] = static_cast<std::uint8_t>(k + 1);
          std::memcpy(bill->DEQF().Items(k)->Buffer(), key.data(), key.size());
        }
      }
    }
  }
}

// The bytes of a project saved once to a new file.
std::string SavedBytes(const std::string& path, const std::function<void(TMXDataBase&)>& build) {
  {
    TMXDataBase db(path);
    build(db);
    FixRowKeys(db);
    db.SaveAll({}, false);
  }
  return testsupport::ReadBytes(path);
}

std::map<std::string, std::function<void(TMXDataBase&)>> SeedBuilders() {
  return {
      {"priced_bill.dat",
       [](TMXDataBase& db) {
         BuildSampleProject(db, SampleVariant::Clean);
         KeepRows(db.JZGC(), {1, 2, 3, 4, 5, 6});
         db.JDGC().Clear();
         db.CSXM().Clear();
         KeepRows(db.FLSZ(), {1});
         KeepRows(db.GCHZ(), {1, 4, 7});
         KeepRows(db.LXXM(), {1, 2, 8});
         db.ZYCL().Clear();
       }},
      {"seeded_totals.dat",
       [](TMXDataBase& db) {
         BuildSampleProject(db, SampleVariant::SeededCalculation);
         KeepRows(db.JZGC(), {7, 8, 9});
         KeepRows(db.JDGC(), {4});
         db.CSXM().Clear();
         KeepRows(db.GCHZ(), {1, 4, 7});
         KeepRows(db.QTXM(), {2, 3, 4, 5});
         KeepRows(db.LXXM(), {1, 2, 3, 9});
         db.ZYCL().Clear();
       }},
      {"conformity.dat",
       [](TMXDataBase& db) {
         BuildSampleProject(db, SampleVariant::SeededConformity);
         KeepRows(db.JZGC(), {6, 12, 13});
         db.JDGC().Clear();
         KeepRows(db.CSXM(), {3, 4, 5});
         KeepRows(db.GCHZ(), {1, 4});
         db.QTXM().Clear();
         db.LXXM().Clear();
       }},
      {"new_records.dat", [](TMXDataBase& db) { testsupport::BuildNewRecordProject(db); }},
  };
}

TEST(CheckProjectFuzzSeeds, CorpusHoldsTheSeedsAndEachLoads) {
  testsupport::TempDir dir;
  InitGlobals(dir.path());
  const char* out = std::getenv("MORVEX_WRITE_CHECK_PROJECT_SEEDS");
  const std::string corpus = std::string(MORVEX_SOURCE_DIR) + "fuzz/corpus/check_project/";
  std::set<std::string> present, made;
  for (const auto& e : std::filesystem::directory_iterator(corpus))
    present.insert(e.path().filename().string());
  for (const auto& [name, build] : SeedBuilders()) {
    SCOPED_TRACE(name);
    made.insert(name);
    const std::string bytes = SavedBytes(dir / name, build);
    if (out != nullptr) testsupport::WriteBytes(std::string(out) + "/" + name, bytes);
    EXPECT_TRUE(testsupport::ReadBytes(corpus + name) == bytes) << "seed differs from its maker";
    EXPECT_LT(bytes.size(), 64u * 1024u);
    TMXDataBase db(dir / name);
    EXPECT_NO_THROW(db.LoadAll());
    EXPECT_GT(db.JZGC().Count(), 0);
  }
  EXPECT_EQ(present, made);
}

}  // namespace
}  // namespace morvex::builtintest
