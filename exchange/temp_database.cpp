// The temporary exchange database over SQLite.
#include "exchange/temp_database.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "exchange/exchange_env.h"
#include "exchange/exchange_values.h"
#include "platform/error.h"
#include "platform/text/number_format.h"

namespace morvex::exchange {
namespace {

// The number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have 10 as their top two bits, so counting the other bytes counts
  // characters: "价a" has four bytes and gives 2.
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A value converted for its column, ready to bind. Trivial, so that the array of a
// row's values costs nothing until each is set.
struct Bound {
  // kNull comes first, so a zeroed Bound binds as NULL.
  enum class Kind { kNull, kInteger, kFloat, kText } kind;
  std::int64_t integer;
  double number;
  const char* text;  // never null for a text
  std::size_t size;
};

// Rounds half to even into 32 bits; nothing outside.
std::optional<std::int32_t> ToInt32(double value) {
  // NaN must leave here: it compares false with both limits below and would reach the cast, which
  // is undefined for it.
  if (!std::isfinite(value)) return std::nullopt;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested after
  // rounding, so 2147483647.4 still fits while 2147483647.5 becomes 2147483648 and is refused.
  double r = std::nearbyint(value);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Converts `v` for column `c`; returns the reason when the column cannot take it.
std::optional<std::string> Convert(const TableDef& table, std::size_t c, const SqlValue& v,
                                   Bound& out) {
  const auto cannotTake = [&v] { return "不能取值“" + std::string(v.text) + "”"; };
  using K = SqlValue::Kind;
  const ColumnDef& col = table.columns[c];
  // The caller's array is uninitialized. Clearing the entry first makes each early return of
  // nullopt below mean NULL.
  out = Bound{};
  if (v.kind == K::kNull) return std::nullopt;

  // A passed text becomes a number first (numeric columns only).
  double number = v.number;
  bool haveNumber = v.kind == K::kNumber;
  bool rounded = v.rounded;
  if (v.kind == K::kPassed) {
    std::string_view t = TrimBlanks(v.text);
    if (t.empty()) return std::nullopt;  // stored as NULL
    std::optional<double> n = ReadNumber(t);
    if (!n) return cannotTake();
    number = *n;
    haveNumber = true;
    // ReadNumber's result is at 15 digits already, so the double case must not round it again.
    rounded = true;
  }

  switch (col.type) {
    case ColumnType::kDouble:
      out.kind = Bound::Kind::kFloat;
      if (haveNumber) out.number = rounded ? number : RoundTo15Digits(number);
      else if (v.kind == K::kWhole || v.kind == K::kBoolean) out.number = v.whole;
      else return cannotTake();
      return std::nullopt;
    case ColumnType::kHandle:
    case ColumnType::kInt:
    case ColumnType::kBit:
      out.kind = Bound::Kind::kInteger;
      // A fraction is rounded, not refused: 2.5 goes into an integer column as 2.
      if (haveNumber) {
        std::optional<std::int32_t> i = ToInt32(number);
        if (!i) return "数值" + FormatGeneral(number) + "超出整数范围";
        out.integer = *i;
      } else if (v.kind == K::kWhole || v.kind == K::kBoolean) {
        out.integer = v.whole;
      } else {
        return cannotTake();
      }
      // The flag is taken after rounding, so 0.4 gives 0 and -3 gives 1.
      if (col.type == ColumnType::kBit) out.integer = out.integer != 0 ? 1 : 0;
      return std::nullopt;
    // Only a Varchar has a width limit, counted in characters: 100 Chinese characters take 300
    // bytes and still fit a width of 255.
    case ColumnType::kVarchar:
    case ColumnType::kText:
    case ColumnType::kGuid: {
      std::string_view text = v.text;
      if (v.kind != K::kText && v.kind != K::kPassed)
        return std::string("不能取数值");
      // A text of no more bytes than the width has no more characters either.
      if (col.type == ColumnType::kVarchar && text.size() > static_cast<std::size_t>(col.width) &&
          CharacterCount(text) > static_cast<std::size_t>(col.width))
        return "超过" + FormatGeneral(static_cast<double>(col.width)) + "个字符";
      out.kind = Bound::Kind::kText;
      // A default string_view has a null pointer, which SQLite would bind as NULL. The literal
      // keeps an empty text an empty text.
      out.text = text.data() ? text.data() : "";
      out.size = text.size();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Insert and select share this schema order, so value i goes to parameter i + 1 and comes back as
// cursor column i.
std::string ColumnList(const TableDef& table) {
  std::string list;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i) list += ",";
    list += table.columns[i].name;
  }
  return list;
}

}  // namespace

TDataBaseFile::TDataBaseFile(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  // Asked before the open, because SQLITE_OPEN_CREATE may make the file. Only a failure on a file
  // that was not there is logged below.
  bool existed = std::filesystem::exists(path_, ec);
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  // The journal in memory and no syncing trade crash safety for speed. A negative cache size
  // counts KiB, so -262144 allows 256 MiB.
  if (rc == SQLITE_OK) {
    // Touches the file, so that a file that is no database fails here.
    rc = sqlite3_exec(db_,
                      "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; "
                      "PRAGMA cache_size=-262144; SELECT count(*) FROM sqlite_master;",
                      nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    // SQLite can hand back a connection even when the open fails. Its message is copied before the
    // close frees it, and the close happens here because a throwing constructor never runs the
    // destructor.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    if (!existed) WriteExchangeLog("CreateDB" + message);
    throw Error("无法打开临时数据库" + path_ + "：" + message);
  }
}

TDataBaseFile::~TDataBaseFile() {
  // Statements go before the connection, since sqlite3_close refuses while one is left. Slots
  // never prepared are null, which finalize ignores.
  for (auto* s : insert_) sqlite3_finalize(s);
  for (auto* s : readAll_) sqlite3_finalize(s);
  for (auto* s : readChildren_) sqlite3_finalize(s);
  if (db_) {
    // An import that stopped early leaves its transaction open: keep its rows.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
}

void TDataBaseFile::Fail(const std::string& what) {
  // sqlite3_errmsg describes the latest call on the connection, so Fail must directly follow the
  // call that failed.
  throw Error("临时数据库" + path_ + what + "：" + sqlite3_errmsg(db_));
}

void TDataBaseFile::CreateTables() {
  for (const TableDef& table : ExchangeTables()) ExecSQL(CreateTableStatement(table));
}

void TDataBaseFile::CreateIndexes() {
  for (const TableDef& table : ExchangeTables()) ExecSQL(CreateIndexStatement(table));
}

void TDataBaseFile::ExecSQL(const std::string& statement) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, statement.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    // SQLite allocated the message, so it is freed with sqlite3_free, once copied.
    sqlite3_free(error);
    WriteExchangeLog("ExcuteSQL: " + message);
  }
}

sqlite3_stmt* TDataBaseFile::Prepare(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  // The persistent flag tells SQLite that the statement will be kept for long. On failure Fail
  // throws before the caller's cache slot is assigned, so a later call prepares again.
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, nullptr) != SQLITE_OK)
    Fail("无法执行查询");
  return stmt;
}

TDataBaseFile::InsertResult TDataBaseFile::InsertRow(ExchangeTable id,
                                                     std::span<const SqlValue> values) {
  const TableDef& table = ExchangeTableDef(id);
  if (values.size() != table.columns.size())
    throw Error(std::string("表[") + table.name + "]的插入值个数不对");

  // Every value is converted before the statement is touched, so a refused value leaves no
  // half-bound row. A table may have at most 64 columns.
  Bound bound[64];
  for (std::size_t c = 0; c < values.size(); ++c) {
    if (std::optional<std::string> reason = Convert(table, c, values[c], bound[c]))
      return {false, static_cast<int>(c), std::move(*reason)};
  }

  // A reference to the cache slot, so the statement prepared for the first row serves all later
  // rows of this table.
  sqlite3_stmt*& stmt = insert_[static_cast<std::size_t>(id)];
  if (!stmt) {
    std::string sql = std::string("Insert Into [") + table.name + "] (" + ColumnList(table) +
                      ") Values (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    stmt = Prepare(sql);
  }
  for (std::size_t c = 0; c < values.size(); ++c) {
    int index = static_cast<int>(c) + 1;
    const Bound& b = bound[c];
    switch (b.kind) {
      case Bound::Kind::kNull: sqlite3_bind_null(stmt, index); break;
      case Bound::Kind::kInteger: sqlite3_bind_int64(stmt, index, b.integer); break;
      case Bound::Kind::kFloat: sqlite3_bind_double(stmt, index, b.number); break;
      case Bound::Kind::kText:
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the caller's text must
        // live through the step below. The size is in bytes.
        sqlite3_bind_text64(stmt, index, b.text, b.size, SQLITE_STATIC,
                            SQLITE_UTF8);
        break;
    }
  }
  const int rc = sqlite3_step(stmt);
  InsertResult result;
  // The message is copied before the reset, which is another call on the same connection.
  if (rc != SQLITE_DONE) result = {false, -1, sqlite3_errmsg(db_)};
  sqlite3_reset(stmt);  // every parameter is bound again on the next row
  return result;
}

void TDataBaseFile::BeginTransaction() {
  // SQLite does not nest transactions: a BEGIN while one is open fails and raises.
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Fail("无法开始事务");
}

void TDataBaseFile::Commit() {
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Fail("无法提交事务");
}

TDataBaseFile::Cursor TDataBaseFile::OpenTable(ExchangeTable id,
                                               std::optional<std::int32_t> parent) {
  const TableDef& table = ExchangeTableDef(id);
  // The presence of a parent picks the statement, not its value: parent 0 still filters. The value
  // is bound, so one statement serves every parent.
  auto& cache = parent ? readChildren_ : readAll_;
  sqlite3_stmt*& stmt = cache[static_cast<std::size_t>(id)];
  if (!stmt) {
    std::string sql = "Select " + ColumnList(table) + " From [" + table.name + "]";
    if (parent) sql += " Where PHandle = ?";
    sql += " Order By Handle";
    stmt = Prepare(sql);
  }
  // SQLite refuses to bind a statement that is partway through its rows, so the rewind comes
  // before the bind.
  sqlite3_reset(stmt);
  if (parent) sqlite3_bind_int64(stmt, 1, *parent);
  // The cursor borrows both the cached statement and the path, so it must not outlive this object.
  return Cursor(stmt, &path_);
}

TDataBaseFile::Cursor::Cursor(Cursor&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), path_(other.path_) {}

TDataBaseFile::Cursor::~Cursor() {
  // The reset ends the read but keeps the statement cached for the next OpenTable. A moved-from
  // cursor holds null and leaves it alone.
  if (stmt_) sqlite3_reset(stmt_);
}

bool TDataBaseFile::Cursor::Next() {
  // A new cursor stands before the first row, so Next comes before any column is read. Stop at
  // false: another step would start the rows over.
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw Error("临时数据库" + *path_ + "无法读取：" + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

bool TDataBaseFile::Cursor::IsNull(int column) const {
  // Ask this before reading the value: NULL reads as 0 or an empty text, and SQLite leaves the
  // type undefined after a conversion.
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t TDataBaseFile::Cursor::Integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double TDataBaseFile::Cursor::Float(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string_view TDataBaseFile::Cursor::Text(int column) const {
  // The text is fetched before its length, so that the length is that of the UTF-8 form. The view
  // points into SQLite's memory and is good only until the next step or reset.
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
           : std::string_view();
}

}  // namespace morvex::exchange
