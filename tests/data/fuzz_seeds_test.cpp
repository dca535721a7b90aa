// The seed corpus of the container reader's fuzz target: this test makes the seed
// files, checks that fuzz/corpus/container holds exactly them, and that each loads or
// fails as intended. With MORVEX_WRITE_CONTAINER_SEEDS=<folder> it writes them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "data/uMXData.h"
#include "tests/data/table_test_support.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using tabletest::EntryBytes;
using tabletest::FileBuilder;
using tabletest::RandomRecord;

struct Seed {
  std::string bytes;
  std::string message;  // empty: loads
};

std::string Bill(std::mt19937& rng, int charges, int contents, int version = 1) {
  std::string s = RandomRecord(kTFBFXRecordLayout, version, rng) + EntryBytes("ZMQF", 0, 0, charges * 864);
  for (int i = 0; i < charges; ++i) s += RandomRecord(kTDEQFRecordLayout, 0, rng);
  s += EntryBytes("DEHL", 0, 0, contents * 704);
  for (int i = 0; i < contents; ++i) s += RandomRecord(kTDEHLRecordLayout, 0, rng);
  return s;
}

std::map<std::string, Seed> MakeSeeds() {
  std::mt19937 rng(1);
  std::map<std::string, Seed> seeds;
  seeds["new_file.dat"] = {FileBuilder().Build(), ""};
  seeds["one_table.dat"] = {FileBuilder().Add("JBXX", 0, RandomRecord(kTJBXXRecordLayout, 0, rng)).Build(2), ""};
  seeds["small_project.dat"] = {
      FileBuilder()
          .Add("JBXX", 0, RandomRecord(kTJBXXRecordLayout, 0, rng))
          .Add("FLSZ", 0, RandomRecord(kTFeeCalRecordLayout, 0, rng))
          .Add("JZGC", 1, Bill(rng, 1, 1) + Bill(rng, 0, 0))
          .Add("ZYCL", 2, RandomRecord(kTRCJUnitRecordLayout, 2, rng))
          .Add("PHBCL", 0, RandomRecord(kTPHBCLRecordLayout, 0, rng))
          .Add("XYZT", 5, std::string(40, '\x11'))
          .Add("SSLGX", 0, "")
          .Build(30),
      ""};
  seeds["old_versions.dat"] = {
      FileBuilder()
          .Add("GCHZ", 0, RandomRecord(kTOOUnitRecordLayout, 0, rng))
          .Add("CJHZ", 0, RandomRecord(kTRCJUnitRecordLayout, 0, rng))
          .Add("JGCL", 1, RandomRecord(kTRCJUnitRecordLayout, 1, rng))
          .Add("PHB", 0, RandomRecord(kTPHBRecordLayout, 0, rng))
          .Add("JXTB", -1, RandomRecord(kTConstructRecordLayout, 0, rng))
          .Add("CSXM", 0, Bill(rng, 0, 1, 0))
          .Build(),
      ""};
  seeds["newer_version.dat"] = {FileBuilder().Add("PHB", 3, RandomRecord(kTPHBRecordLayout, 0, rng)).Build(),
                                "表[PHB]的数据版本[3]高于本软件支持的版本！"};
  const std::string ssl = RandomRecord(kTSSLRecordLayout, 0, rng);
  seeds["partial_record.dat"] = {FileBuilder().Add("SSL", 0, ssl + ssl + ssl.substr(0, 432)).Build(),
                                 "文件数据已损坏！"};
  seeds["bad_sub_entry.dat"] = {
      FileBuilder()
          .Add("JDGC", 1, RandomRecord(kTFBFXRecordLayout, 1, rng) + EntryBytes("ZMQF", 0, 0, 1000))
          .Build(),
      "文件数据已损坏！"};
  seeds["duplicate_key.dat"] = {FileBuilder().Add("FDJ", 0, "").Add("FDJ", 0, "").Build(),
                                "文件数据已损坏！"};
  std::string major = FileBuilder().Add("SDJ", 0, "").Build();
  major[16] = 2;
  seeds["major_version.dat"] = {major, "文件大版本号不对！"};
  return seeds;
}

TEST(ContainerFuzzSeeds, CorpusHoldsTheSeedsAndEachBehaves) {
  const auto seeds = MakeSeeds();
  if (const char* out = std::getenv("MORVEX_WRITE_CONTAINER_SEEDS")) {
    for (const auto& [name, seed] : seeds) testsupport::WriteBytes(std::string(out) + "/" + name, seed.bytes);
  }
  const std::string corpus = std::string(MORVEX_SOURCE_DIR) + "fuzz/corpus/container/";
  std::set<std::string> present;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) present.insert(e.path().filename().string());
  std::set<std::string> made;
  for (const auto& [name, seed] : seeds) made.insert(name);
  EXPECT_EQ(present, made);

  testsupport::TempDir dir;
  for (const auto& [name, seed] : seeds) {
    SCOPED_TRACE(name);
    if (present.count(name)) EXPECT_TRUE(testsupport::ReadBytes(corpus + name) == seed.bytes);
    testsupport::WriteBytes(dir / name, seed.bytes);
    TMXDataBase db(dir / name);
    if (seed.message.empty()) {
      EXPECT_NO_THROW(db.LoadAll());
    } else {
      try {
        db.LoadAll();
        ADD_FAILURE() << "loaded";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), seed.message);
      }
    }
  }
}

}  // namespace
}  // namespace morvex
