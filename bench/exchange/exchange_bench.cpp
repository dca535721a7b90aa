// Benchmark of Exterior: (a) Exterior on a generated exchange file through the data
// provider over a project that matches about half of the file's keys, against (b)
// the sum of converting the same file with iconv, parsing it with pugixml and
// inserting the same rows into the same SQLite tables with prepared statements in one
// transaction, from values made beforehand. Also Exterior on a file of twice the size.
// The closing note gives (a)/(b) and the growth from one size to the other.
//
// Usage: exchange_bench [--mb N] [Google Benchmark options]   (N defaults to 50)
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <variant>
#include <vector>

#include "bench/exchange/bench_project.h"
#include "bench/exchange/bench_run.h"
#include "bench/exchange/exchange_file_generator.h"
#include "exchange/exchange_env.h"
#include "exchange/exterior.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/number_format.h"
#include "shared/exchange_schema.h"
#include "tests/support/temp_dir.h"

namespace {

using morvex::FormatGeneral;
namespace ex = morvex::exchange;

std::string g_root;
std::size_t g_megabytes = 50;
struct File {
  std::string path;
  morvex::bench::ExchangeFileKeys keys;
};
std::map<int, File> g_files;  // by size factor 1 or 2

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
std::map<std::string, std::vector<std::vector<Value>>> g_rows;  // the rows of (a), per table

const File& FileOf(int factor) {
  auto it = g_files.find(factor);
  if (it != g_files.end()) return it->second;
  File f;
  f.path = g_root + "bench" + FormatGeneral(static_cast<double>(factor)) + ".招标清单";
  std::fprintf(stderr, "generating %s ...\n", f.path.c_str());
  f.keys = morvex::bench::WriteExchangeFile(f.path, g_megabytes * factor * 1000000);
  std::fprintf(stderr, "  %s bytes\n",
               FormatGeneral(static_cast<double>(std::filesystem::file_size(f.path))).c_str());
  return g_files[factor] = std::move(f);
}

// One Exterior; the reader is released after the clock stops (it deletes the file).
morvex::IUnknownLike* RunExterior(const File& file) {
  morvex::IDataPush* push = morvex::bench::NewBenchPush(file.keys, g_root);
  morvex::IUnknownLike* reader = ex::RunExterior(push, file.path);
  push->Release();
  return reader;
}

void BM_Exterior(benchmark::State& state, int factor) {
  const File& file = FileOf(factor);
  const std::string name = "Exterior x" + FormatGeneral(static_cast<double>(factor));
  for (auto _ : state) {
    morvex::IUnknownLike* reader = nullptr;
    morvex::bench::TimeOnce(state, name, [&] { reader = RunExterior(file); });
    reader->Release();
  }
}

// The rows that (a) inserts, read once from its database.
void CaptureRows(const File& file) {
  if (!g_rows.empty()) return;
  morvex::IUnknownLike* reader = RunExterior(file);
  sqlite3* db = nullptr;
  sqlite3_open_v2((g_root + "IOTemp.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (const morvex::TableDef& t : morvex::ExchangeTables()) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, (std::string("select * from [") + t.name + "] order by Handle").c_str(), -1, &s,
                       nullptr);
    auto& rows = g_rows[t.name];
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<Value> row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, c))); break;
          case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(s, c)); break;
          case SQLITE_TEXT: row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)))); break;
          default: row.emplace_back(std::monostate{}); break;
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  reader->Release();
  std::size_t total = 0;
  for (auto& [name, rows] : g_rows) total += rows.size();
  std::fprintf(stderr, "  %s rows in the exchange tables\n", FormatGeneral(static_cast<double>(total)).c_str());
}

// (b): iconv, pugixml, and the inserts of (a) from values made beforehand.
void Baseline(const File& file) {
  std::string bytes = *morvex::ReadFileBytes(file.path);
  iconv_t cd = iconv_open("UTF-8", "GBK");
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = bytes.data();
  std::size_t inLeft = bytes.size(), outLeft = out.size();
  char* dst = out.data();
  iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  pugi::xml_document doc;
  doc.load_buffer_inplace(out.data(), out.size(), pugi::parse_minimal | pugi::parse_escapes, pugi::encoding_utf8);

  std::string path = g_root + "baseline.db";
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;", nullptr,
               nullptr, nullptr);
  for (const morvex::TableDef& t : morvex::ExchangeTables()) {
    sqlite3_exec(db, morvex::CreateTableStatement(t).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, morvex::CreateIndexStatement(t).c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const morvex::TableDef& t : morvex::ExchangeTables()) {
    const auto& rows = g_rows[t.name];
    if (rows.empty()) continue;
    std::string sql = std::string("insert into [") + t.name + "] values (";
    for (std::size_t i = 0; i < t.columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    for (const auto& row : rows) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        int i = static_cast<int>(c) + 1;
        if (auto* v = std::get_if<std::int64_t>(&row[c])) sqlite3_bind_int64(s, i, *v);
        else if (auto* d = std::get_if<double>(&row[c])) sqlite3_bind_double(s, i, *d);
        else if (auto* t2 = std::get_if<std::string>(&row[c]))
          sqlite3_bind_text(s, i, t2->data(), static_cast<int>(t2->size()), SQLITE_STATIC);
        else sqlite3_bind_null(s, i);
      }
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::filesystem::remove(path);
}

void BM_Baseline(benchmark::State& state) {
  const File& file = FileOf(1);
  CaptureRows(file);
  for (auto _ : state) morvex::bench::TimeOnce(state, "baseline", [&] { Baseline(file); });
}

void CloseNote() {
  using morvex::bench::BestSeconds;
  const double a = BestSeconds("Exterior x1"), b = BestSeconds("baseline"), a2 = BestSeconds("Exterior x2");
  std::printf("\nExterior on %s MB: %s s; baseline (iconv + pugixml + prepared inserts): %s s; "
              "ratio %s (target <= 2)\n",
              FormatGeneral(static_cast<double>(g_megabytes)).c_str(), FormatGeneral(a).c_str(),
              FormatGeneral(b).c_str(), FormatGeneral(b > 0 ? a / b : 0).c_str());
  std::printf("Exterior on %s MB: %s s; growth %s (target <= 2.2)\n",
              FormatGeneral(static_cast<double>(2 * g_megabytes)).c_str(), FormatGeneral(a2).c_str(),
              FormatGeneral(a > 0 ? a2 / a : 0).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = morvex::bench::TakeMegabytesOption(argc, argv, g_megabytes);
  const morvex::testsupport::TempDir scratch;
  g_root = scratch.path();
  ex::testing::SetProgramFolder(g_root);

  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  // Rounds of one run each, taken in turn (see OneTimedRun).
  for (int round = 1; round <= 6; ++round) {
    std::string r = " #" + FormatGeneral(static_cast<double>(round));
    using morvex::bench::OneTimedRun;
    OneTimedRun(benchmark::RegisterBenchmark(("Exterior" + r).c_str(), BM_Exterior, 1));
    OneTimedRun(benchmark::RegisterBenchmark(("iconv + pugixml + inserts" + r).c_str(), BM_Baseline));
    OneTimedRun(benchmark::RegisterBenchmark(("Exterior, twice the size" + r).c_str(), BM_Exterior, 2));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseNote();
  return 0;
}
