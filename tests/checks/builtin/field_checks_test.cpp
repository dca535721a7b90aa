// The single-field and repeat checks of the bill-item rows, one table of cases.
#include <functional>

#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

using testsupport::SampleRow;

// One case of the table: `build` fills the empty database of the fixture, the check `type` runs
// once, and its findings must equal `expected` in content and order. A finding holds the table
// key, the 1-based row, the check type, the row's code, the value found and the value expected.
struct FieldCase {
  const char* what;
  std::string type;
  // Changes the outcome of the quota code and unit checks, which are stricter on the tender side.
  int makSide;  // 1 tender side, 0 bid side
  std::function<void(TMXDataBase&)> build;
  std::vector<Finding> expected;
};

// The builders in `kCases` are outside the fixture class and cannot reach its protected `Add`,
// hence this free function. Inside a TEST_F body the member is the one found.
TFBFXRecord& Add(TFBFXDataList& list, const SampleRow& row) {
  return *testsupport::AddSampleRow(list, row).Data();
}

// A bill row with code `code` and the given quantity and formula.
SampleRow Bill(std::string_view code, double quantity = 1, std::string_view fomulas = "1") {
  // The price is 1, so the total equals the quantity. The default formula "1" agrees with the
  // default quantity, which keeps rows free of quantity findings unless a case asks for them.
  return {"8", code, "清单", "m3", fomulas, 0, quantity, 1, quantity};
}

// The findings name tables by key, not by accessor: JZGC is "JZBF", JDGC is "JDBF" and CSXM is
// "LSBF".
const FieldCase kCases[] = {
    {"a twelve-digit bill code passes", "FBFXQDBMCD", 0,
     [](TMXDataBase& d) { Add(d.JZGC(), Bill("500101001001")); }, {}},
    {"eleven, thirteen, a letter, a point, a sign", "FBFXQDBMCD", 0,
     [](TMXDataBase& d) {
       // Five of these have twelve characters but are not twelve digits, among them a decimal, a
       // signed number and an exponent form. They fail a check that looks at the length alone or
       // accepts whatever parses as a number.
       for (auto code : {"50010100100", "5001010010011", "50010100100A", "1.2345678901",
                         "-12345678901", "12345678E123", " 50010100100", ""})
         Add(d.JZGC(), Bill(code));
     },
     {{"JZBF", 1, "FBFXQDBMCD", "50010100100", "50010100100", ""},
      {"JZBF", 2, "FBFXQDBMCD", "5001010010011", "5001010010011", ""},
      {"JZBF", 3, "FBFXQDBMCD", "50010100100A", "50010100100A", ""},
      {"JZBF", 4, "FBFXQDBMCD", "1.2345678901", "1.2345678901", ""},
      {"JZBF", 5, "FBFXQDBMCD", "-12345678901", "-12345678901", ""},
      {"JZBF", 6, "FBFXQDBMCD", "12345678E123", "12345678E123", ""},
      {"JZBF", 7, "FBFXQDBMCD", " 50010100100", " 50010100100", ""},
      {"JZBF", 8, "FBFXQDBMCD", "", "", ""}}},
    {"two empty bill codes are no repeat", "FBFXQDBMCF", 0,
     [](TMXDataBase& d) {
       // Both codes are equal once blanks are trimmed, yet empty codes are left to the check for
       // empty codes in the next case.
       Add(d.JZGC(), Bill(""));
       Add(d.JZGC(), Bill(" "));
     },
     {}},
    {"two empty bill codes are two empty codes", "FBFXQDBMKZ", 0,
     [](TMXDataBase& d) {
       // The code field of the second finding keeps the stored blank, while the value found is the
       // trimmed, empty text.
       Add(d.JZGC(), Bill(""));
       Add(d.JZGC(), Bill(" "));
     },
     {{"JZBF", 1, "FBFXQDBMKZ", "", "", ""}, {"JZBF", 2, "FBFXQDBMKZ", " ", "", ""}}},
    {"a bill code repeated in another table", "FBFXQDBMCF", 0,
     [](TMXDataBase& d) {
       // The leading blank does not prevent the match. Both findings show the text of the later
       // row, blank included, although the first row stores it without one.
       Add(d.JZGC(), Bill("500101001001"));
       Add(d.CSXM(), Bill(" 500101001001"));
     },
     {{"JZBF", 1, "FBFXQDBMCF", "500101001001", " 500101001001", ""},
      {"LSBF", 1, "FBFXQDBMCF", " 500101001001", " 500101001001", ""}}},
    {"one section name in JZGC and JDGC", "FBFXFBMCCF", 0,
     [](TMXDataBase& d) {
       // Kinds "1" and "2" are both section rows, but only the name held by two rows is reported,
       // and the search runs across tables.
       Add(d.JZGC(), {"1", "", "建筑工程"});
       Add(d.JZGC(), {"2", "", "土方工程"});
       Add(d.JDGC(), {"2", "", "土方工程"});
     },
     {{"JZBF", 2, "FBFXFBMCCF", "", "土方工程", ""},
      {"JDBF", 1, "FBFXFBMCCF", "", "土方工程", ""}}},
    {"names differing in letter case and blanks repeat across tables", "FBFXFBMCCF", 0,
     [](TMXDataBase& d) {
       // "Abc" and " abc " match without regard to case and outer blanks, also between kinds "2"
       // and "3". Both findings quote the later spelling.
       Add(d.JZGC(), {"2", "", "Abc"});
       Add(d.CSXM(), {"3", "", " abc "});
     },
     {{"JZBF", 1, "FBFXFBMCCF", "", " abc ", ""}, {"LSBF", 1, "FBFXFBMCCF", "", " abc ", ""}}},
    {"three equal names find the first row twice", "FBFXFBMCCF", 0,
     [](TMXDataBase& d) {
       // Each later row is paired with the first row of that name: row 2 gives findings for rows 1
       // and 2, row 3 for rows 1 and 3. That makes four findings, with row 1 twice.
       for (int i = 0; i < 3; ++i) Add(d.JZGC(), {"2", "", "土方"});
     },
     {{"JZBF", 1, "FBFXFBMCCF", "", "土方", ""},
      {"JZBF", 2, "FBFXFBMCCF", "", "土方", ""},
      {"JZBF", 1, "FBFXFBMCCF", "", "土方", ""},
      {"JZBF", 3, "FBFXFBMCCF", "", "土方", ""}}},
    {"bill names are not section names", "FBFXFBMCCF", 0,
     [](TMXDataBase& d) {
       // Kind "8" is a bill row, so its equal name does not count as a repeat.
       Add(d.JZGC(), {"2", "", "土方"});
       Add(d.JZGC(), {"8", "1", "土方"});
     },
     {}},
    {"a section name of blanks is empty", "FBFXFBMCKZ", 0,
     [](TMXDataBase& d) {
       // The name of two blanks is reported as an empty text. The bill row in third place has no
       // name either but is outside this check.
       Add(d.JZGC(), {"2", "", "  "});
       Add(d.JZGC(), {"3", "", "土方"});
       Add(d.JZGC(), {"8", "1", ""});
     },
     {{"JZBF", 1, "FBFXFBMCKZ", "", "", ""}}},
    {"a bill quantity with its number formula", "FBFXQDGCLISNULL", 0,
     [](TMXDataBase& d) {
       // Only the plain number, with or without outer blanks, passes. "5*2" is reported although
       // it yields 10, and so are an empty formula, a zero on either side and the comma form
       // "1,5".
       Add(d.JZGC(), Bill("1", 10, "10"));
       Add(d.JZGC(), Bill("2", 10, " 10 "));
       Add(d.JZGC(), Bill("3", 10, "5*2"));
       Add(d.JZGC(), Bill("4", 10, ""));
       Add(d.JZGC(), Bill("5", 0, "10"));
       Add(d.JZGC(), Bill("6", 10, "0"));
       Add(d.JZGC(), Bill("7", 10, "1,5"));
     },
     {{"JZBF", 3, "FBFXQDGCLISNULL", "3", "", ""},
      {"JZBF", 4, "FBFXQDGCLISNULL", "4", "", ""},
      {"JZBF", 5, "FBFXQDGCLISNULL", "5", "", ""},
      {"JZBF", 6, "FBFXQDGCLISNULL", "6", "", ""},
      {"JZBF", 7, "FBFXQDGCLISNULL", "7", "", ""}}},
    {"a negative bill quantity", "FBFXQDGCLFZ", 0,
     [](TMXDataBase& d) {
       // Zero is not negative, so the second row passes.
       Add(d.JZGC(), Bill("1", -2.5));
       Add(d.JZGC(), Bill("2", 0));
     },
     {{"JZBF", 1, "FBFXQDGCLFZ", "1", "-2.5", ""}}},
    {"a bill without unit", "FBFXQDJLDWISNULL", 0,
     [](TMXDataBase& d) {
       // A unit of blanks counts as missing on kind "8", while kind "9", the bill-fee row, needs
       // no unit.
       Add(d.JZGC(), {"8", "1", "a", " "});
       Add(d.JZGC(), {"9", "2", "b", ""});
     },
     {{"JZBF", 1, "FBFXQDJLDWISNULL", "1", "", ""}}},
    {"bill and bill-fee rows without name", "FBFXQDMCKZ", 0,
     [](TMXDataBase& d) {
       // Here kinds "8" and "9" are both tested, and the quota row of kind "10" is not.
       Add(d.JZGC(), {"8", "1", ""});
       Add(d.JZGC(), {"9", "2", " "});
       Add(d.JZGC(), {"10", "3", ""});
     },
     {{"JZBF", 1, "FBFXQDMCKZ", "1", "", ""}, {"JZBF", 2, "FBFXQDMCKZ", "2", "", ""}}},
    {"a quota quantity never filled", "FBFXDEGCLFZ", 0,
     [](TMXDataBase& d) { Add(d.JZGC(), {"10", "1", "q", "m3", "", 1, -2147483648.0}); },
     {{"JZBF", 1, "FBFXDEGCLFZ", "1", "-2147483648", ""}}},
    {"a quota quantity never filled is not zero", "FBFXDEGCLKZ", 0,
     [](TMXDataBase& d) { Add(d.JZGC(), {"10", "1", "q", "m3", "", 1, -2147483648.0}); }, {}},
    {"zero quantities of quota and quota-fee rows", "FBFXDEGCLKZ", 0,
     [](TMXDataBase& d) {
       // Kinds "10" and "11" are tested and the bill row is not. The two cases before this one
       // show that a never filled quantity counts as negative and not as zero.
       Add(d.JZGC(), {"10", "1", "q", "m3", "", 1, 0});
       Add(d.JZGC(), {"11", "2", "f", "m3", "", 1, 0});
       Add(d.JZGC(), {"8", "3", "b", "m3", "", 1, 0});
     },
     {{"JZBF", 1, "FBFXDEGCLKZ", "1", "0", ""}, {"JZBF", 2, "FBFXDEGCLKZ", "2", "0", ""}}},
    {"bid side: a quota-fee row needs no code", "FBFXDEBMKZ", 0,
     [](TMXDataBase& d) {
       // Both rows lack a code, but on the bid side only the quota row of kind "10" must have one.
       Add(d.JZGC(), {"11", "", "f", ""});
       Add(d.JZGC(), {"10", "", "q", "m3"});
     },
     {{"JZBF", 2, "FBFXDEBMKZ", "", "", ""}}},
    {"tender side: a quota-fee row needs a code", "FBFXDEBMKZ", 1,
     [](TMXDataBase& d) {
       // The same rows as in the case before; only the side differs, and now both are found.
       Add(d.JZGC(), {"11", "", "f", ""});
       Add(d.JZGC(), {"10", "", "q", "m3"});
     },
     {{"JZBF", 1, "FBFXDEBMKZ", "", "", ""}, {"JZBF", 2, "FBFXDEBMKZ", "", "", ""}}},
    {"bid side: a quota-fee row needs no unit", "FBFXDEDWKZ", 0,
     [](TMXDataBase& d) { Add(d.JZGC(), {"11", "", "f", ""}); }, {}},
    {"tender side: a quota-fee row needs a unit", "FBFXDEDWKZ", 1,
     [](TMXDataBase& d) { Add(d.JZGC(), {"11", "F1", "f", ""}); },
     {{"JZBF", 1, "FBFXDEDWKZ", "F1", "", ""}}},
    {"quota rows without name", "FBFXDEMCKZ", 0,
     [](TMXDataBase& d) {
       Add(d.JDGC(), {"10", "1", ""});
       Add(d.JDGC(), {"11", "2", " "});
     },
     {{"JDBF", 1, "FBFXDEMCKZ", "1", "", ""}, {"JDBF", 2, "FBFXDEMCKZ", "2", "", ""}}},
    {"negative quota prices", "FBFXDEJADJFZ", 0,
     [](TMXDataBase& d) {
       // The bill row has a negative price too, which shows that this check stays with quota rows.
       Add(d.JZGC(), {"10", "1", "q", "m3", "", 1, 1, -0.5});
       Add(d.JZGC(), {"8", "2", "b", "m3", "", 1, 1, -1});
     },
     {{"JZBF", 1, "FBFXDEJADJFZ", "1", "-0.5", ""}}},
    {"negative quota equipment prices", "FBFXDESBFFZ", 0,
     [](TMXDataBase& d) { Add(d.JZGC(), {"11", "1", "q", "m3", "", 1, 1, 0, 0, -3}); },
     {{"JZBF", 1, "FBFXDESBFFZ", "1", "-3", ""}}},
    {"quota factors of zero", "FBFXDEXSKZ", 0,
     [](TMXDataBase& d) {
       // Zero and negative factors belong to different checks. This case and the next use the same
       // two rows, and each check must take exactly one of them.
       Add(d.JZGC(), {"10", "1", "q", "m3", "", 0, 1});
       Add(d.JZGC(), {"10", "2", "q", "m3", "", -1, 1});
     },
     {{"JZBF", 1, "FBFXDEXSKZ", "1", "0", ""}}},
    {"negative quota factors", "FBFXDEXSFZ", 0,
     [](TMXDataBase& d) {
       Add(d.JZGC(), {"10", "1", "q", "m3", "", 0, 1});
       Add(d.JZGC(), {"10", "2", "q", "m3", "", -1, 1});
     },
     {{"JZBF", 2, "FBFXDEXSFZ", "2", "-1", ""}}},
    {"a bill priced for equipment only passes", "FBFXQDJADJFZ", 0,
     [](TMXDataBase& d) {
       // A price of 0 is accepted when the equipment price is above 0, as the 12.5 of row 1. Rows
       // 2 and 3 have no such price, and the value reported is the price itself, not the equipment
       // price.
       Add(d.JZGC(), {"8", "1", "b", "m3", "", 0, 1, 0, 0, 12.5});
       Add(d.JZGC(), {"8", "2", "b", "m3", "", 0, 1, 0, 0, 0});
       Add(d.JZGC(), {"9", "3", "f", "m3", "", 0, 1, -1, 0, -1});
     },
     {{"JZBF", 2, "FBFXQDJADJFZ", "2", "0", ""}, {"JZBF", 3, "FBFXQDJADJFZ", "3", "-1", ""}}},
    {"negative bill equipment prices", "FBFXQDSBFFZ", 0,
     [](TMXDataBase& d) {
       // The quota row with -1 is passed over, since quota equipment prices have a check of their
       // own.
       Add(d.JZGC(), {"8", "1", "b", "m3", "", 0, 1, 1, 0, -0.01});
       Add(d.JZGC(), {"10", "2", "q", "m3", "", 0, 1, 1, 0, -1});
     },
     {{"JZBF", 1, "FBFXQDSBFFZ", "1", "-0.01", ""}}},
};

// The base is a gtest fixture already, so only the parameter interface is added. Deriving from
// `TestWithParam` as well would bring in a second `Test` base.
class FieldChecksTest : public BuiltinTest, public ::testing::WithParamInterface<FieldCase> {};

// The whole list is compared, so an additional, missing or reordered finding fails the case.
// `what` is printed with the failure to name the case.
TEST_P(FieldChecksTest, FindsExactlyTheExpectedRows) {
  const FieldCase& c = GetParam();
  // Must be set before `Run`, because the checks depend on the side. The fixture constructor puts
  // it back to 0 for each test, so a tender case does not affect the next one.
  g_SetInfo->MakSide = static_cast<std::uint8_t>(c.makSide);
  c.build(db);
  EXPECT_EQ(Run(c.type), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldChecksTest, ::testing::ValuesIn(kCases));

// The row is built to trip many checks at once: no code, name or unit, factor 0 and negative
// numbers. A check that corrected any of these would change the record bytes.
TEST_F(BuiltinTest, FieldChecksChangeNothingInTheCopy) {
  Add(db.JZGC(), {"8", "", "", "", "", 0, -1, -1, -1, -1, -1});
  // A copy of the bytes is needed, since the buffer itself is what a check would change.
  const std::vector<std::uint8_t> before(db.JZGC().Items(0)->Buffer(),
                                         db.JZGC().Items(0)->Buffer() + sizeof(TFBFXRecord));
  // Twenty is the number of different check types in `kCases`. The slice relies on the field
  // checks being registered first, so the order and this number have to be kept in step.
  for (std::string_view type : BuiltinCheckTypes().first(20)) Run(std::string(type));
  const std::vector<std::uint8_t> after(db.JZGC().Items(0)->Buffer(),
                                        db.JZGC().Items(0)->Buffer() + sizeof(TFBFXRecord));
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace morvex::builtintest
