// The data push and data provider over a project built in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "data/mx_database.h"
#include "data/record_fields.h"
#include "import/u_mxDataProvider.h"
#include "shared/mem_data_set.h"
#include "tests/exchange/exchange_test_support.h"

namespace morvex::testing {
namespace {

// The tests fill the lists of a project directly, pass a data set to the provider's Fill methods
// and check the rows that were appended. The provider works on the live project, so rows added
// after Provider() are seen by the next Fill call.
class ProviderTest : public ::testing::Test {
 protected:
  ProviderTest() : project_(folder_.path() + "ATemp.dat") {}

  // NewDataProvider hands its reference to the caller, so Adopt takes it without adding one. Each
  // call makes another provider over the same project.
  RefPtr<IDataProvider> Provider() { return RefPtr<IDataProvider>::Adopt(NewDataProvider(project_)); }

  // Reads four bytes at offset 20 of the project file, in the byte order of the machine. The file
  // must already be on disk with at least 24 bytes, so a test calls SaveAll before the first use.
  std::uint32_t SaveCounter() {
    std::string bytes = testsupport::ReadBytes(folder_.path() + "ATemp.dat");
    std::uint32_t counter = 0;
    std::memcpy(&counter, bytes.data() + 20, 4);
    return counter;
  }

  // Must stay above project_: the project's path is built from it, and members are destroyed in
  // reverse order, so the project goes before its folder does.
  testsupport::TempDir folder_;
  TMXDataBase project_;
};

// Fields get their index from the order of the list, which is why tests may address them by
// number. The set is returned open, as the Fill methods need it.
std::unique_ptr<MemDataSet> DataSet(std::initializer_list<std::pair<const char*, FieldType>> fields) {
  auto ds = std::make_unique<MemDataSet>();
  for (auto& [n, t] : fields) ds->AddField(n, t, t == FieldType::kText ? 2047 : 0);
  ds->Open();
  return ds;
}

TEST_F(ProviderTest, EmptyTableAndMissingDataSet) {
  auto p = Provider();
  auto ds = DataSet({{"Handle", FieldType::kInteger}, {"UID", FieldType::kText}});
  EXPECT_EQ(p->FillJBXX(0, ds.get()), 0);
  EXPECT_EQ(ds->RecordCount(), 0);
  EXPECT_EQ(p->FillJBXX(0, nullptr), -1);
  // Gives the provider a row to write, so the closed data set below stays empty because it is
  // refused and not because the project has nothing.
  project_.JBXX().Add();
  MemDataSet closed;
  closed.AddField("Handle", FieldType::kInteger);
  EXPECT_EQ(p->FillJBXX(0, &closed), -1);
  EXPECT_EQ(closed.RecordCount(), 0);
}

// Two project rows are filled in twice behind two blank rows, which makes 2 + 2 + 2 = 6. Handles
// restart at 1 in each call and do not count rows already present, so the column reads null, null,
// 1, 2, 1, 2. The first argument, 12345 or -7, changes nothing.
TEST_F(ProviderTest, RowsAppendAfterExistingOnesNumberedFromOne) {
  for (const char* v : {"A", "B"}) project_.JBXX().Items(project_.JBXX().Add())->SetText("Variable", v);
  auto p = Provider();
  auto ds = DataSet({{"Handle", FieldType::kInteger}, {"UID", FieldType::kText}, {"OrdCode", FieldType::kText},
                     {"Name", FieldType::kText}, {"Unit", FieldType::kText}, {"Content", FieldType::kText},
                     {"Remark", FieldType::kText}, {"Variable", FieldType::kText}});
  for (int i = 0; i < 2; ++i) {
    ds->Append();
    ds->Post();
  }
  EXPECT_EQ(p->FillJBXX(12345, ds.get()), 0);
  EXPECT_EQ(p->FillJBXX(-7, ds.get()), 0);
  ASSERT_EQ(ds->RecordCount(), 6);
  EXPECT_TRUE(ds->IsNull(1, 0));
  EXPECT_EQ(ds->Text(2, 0), "1");
  EXPECT_EQ(ds->Text(3, 0), "2");
  EXPECT_EQ(ds->Text(4, 0), "1");
  // Row 3 is the second project row of the first call, and column 7 is Variable.
  EXPECT_EQ(ds->Text(3, 7), "B");
  EXPECT_EQ(ds->Text(2, 1), project_.JBXX().Items(0)->GetText("UID"));
  // The test never set a UID, so this key was given to the item when it was added.
  EXPECT_TRUE(IsUpperGuid(ds->Text(2, 1)));
}

TEST_F(ProviderTest, BillItemsValuesAsStored) {
  TFBFXDataList& bills = project_.JZGC();
  TFBFXDataItem* item = bills.Items(bills.Add());
  std::string name(2047, 'n');
  item->SetText("Name", name);
  std::uint8_t* record = item->Buffer();
  const FieldDesc& attr = FieldByName(item->Layout(), "Attr");
  // Copies six bytes: "ab", a zero, "cd" and the closing zero. The provider must stop at the first
  // zero and give "ab", whatever follows it in the record.
  std::memcpy(record + attr.offset, "ab\0cd", 6);
  // A flag byte of 2 must still come out as "True", so the provider may not compare with 1.
  record[FieldByName(item->Layout(), "Mainflag").offset] = 2;
  item->SetNumber("Machine", 1.25);
  item->SetNumber("Material", 2.5);
  // Gives the bill item sub-rows in both lists. FillJZBF must not add rows for them, which the
  // count of 1 below confirms.
  item->DEQF().Add();
  item->DEHL().Add();
  project_.JDGC().Add();

  MemDataSet ds;
  ds.AddField("Handle", FieldType::kInteger);
  ds.AddField("UID", FieldType::kText, 100);
  for (const char* f : {"OrdCode", "Code", "Type", "Unit", "Fomulas", "Remark", "Variable", "RateGroup",
                        "TechnicalTerm"})
    ds.AddField(f, FieldType::kText, 255);
  ds.AddField("Name", FieldType::kText, 2047);
  ds.AddField("Attr", FieldType::kText, 2047);
  ds.AddField("Mainflag", FieldType::kText, 10);
  for (const char* f : {"Ratio", "Quantity", "Rate", "Total", "EquipmentRate", "EquipmentTotal", "Labor",
                        "Machine", "Material", "Other", "Measures", "Overhead", "Fees", "Profit",
                        "LaborReserve", "Materialreserve", "Taxes", "RatePrivilege", "LimitedRate",
                        "LimitedEquipmentRate"})
    ds.AddField(f, FieldType::kFloat);
  ds.AddField("RateClass", FieldType::kInteger);
  ds.AddField("DEID", FieldType::kInteger);
  ds.Open();
  auto p = Provider();
  EXPECT_EQ(p->FillJZBF(0, &ds), 0);
  ASSERT_EQ(ds.RecordCount(), 1);  // only the bill item's own row; JDGC is not read
  EXPECT_EQ(ds.Text(0, ds.FindField("Name")), name);
  EXPECT_EQ(ds.Text(0, ds.FindField("Attr")), "ab");
  EXPECT_EQ(ds.Text(0, ds.FindField("Mainflag")), "True");
  EXPECT_EQ(ds.GetFloat(0, ds.FindField("Machine")), 1.25);
  EXPECT_EQ(ds.GetFloat(0, ds.FindField("Material")), 2.5);
  EXPECT_EQ(ds.GetFloat(0, ds.FindField("Quantity")), -2147483648.0);  // the empty-number marker
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot be
  // written as one int literal.
  EXPECT_EQ(ds.GetInteger(0, ds.FindField("DEID")), -2147483647 - 1);
  // Appends to the same data set, and now the JDGC row is read, which brings the count to 2.
  EXPECT_EQ(p->FillJDBF(0, &ds), 0);
  EXPECT_EQ(ds.RecordCount(), 2);
}

// An empty ResourceType becomes null and is no error, "3" is stored as 3, and "abc" is refused.
// The refusal shows in the return value 1001, yet the row stays with what was set before it: the
// handle is there, while ResourceMark, which comes after ResourceType, stays null.
TEST_F(ProviderTest, RefusedValueEndsItsRowOnly) {
  for (const char* type : {"", "3", "abc"}) {
    TDataItem* item = project_.CJHZ().Items(project_.CJHZ().Add());
    item->SetText("ResourceType", type);
    item->SetFlag("ResourceMark", true);
  }
  MemDataSet ds;
  ds.AddField("Handle", FieldType::kInteger);
  ds.AddField("UID", FieldType::kText, 38);
  for (const char* f : {"OrdCode", "Code", "Name", "Spe", "Unit", "TC", "Remark"}) ds.AddField(f, FieldType::kText, 250);
  for (const char* f : {"Quantity", "Price", "LimitedPrice", "MaterialsBC"}) ds.AddField(f, FieldType::kFloat);
  ds.AddField("ResourceType", FieldType::kInteger);
  ds.AddField("ResourceMark", FieldType::kBoolean);
  ds.Open();
  EXPECT_EQ(Provider()->FillCJHZ(0, &ds), 1001);
  ASSERT_EQ(ds.RecordCount(), 3);
  std::int32_t type = ds.FindField("ResourceType"), mark = ds.FindField("ResourceMark");
  EXPECT_TRUE(ds.IsNull(0, type));
  EXPECT_TRUE(ds.GetBoolean(0, mark));
  EXPECT_EQ(ds.GetInteger(1, type), 3);
  EXPECT_TRUE(ds.GetBoolean(1, mark));
  EXPECT_TRUE(ds.IsNull(2, type));
  EXPECT_TRUE(ds.IsNull(2, mark));
  EXPECT_EQ(ds.Text(2, 0), "3");
}

TEST_F(ProviderTest, MissingFieldKeepsTheFieldsBefore) {
  project_.FDJ().Items(project_.FDJ().Add())->SetText("Code", "序1");
  project_.FDJ().Add();
  // The set ends at Name, so every row fails on Unit. Both rows must still be appended: one
  // failure neither drops its row nor stops the rows after it.
  auto ds = DataSet({{"Handle", FieldType::kInteger}, {"UID", FieldType::kText}, {"OrdCode", FieldType::kText},
                     {"Code", FieldType::kText}, {"Name", FieldType::kText}});
  EXPECT_EQ(Provider()->FillFDJ(0, ds.get()), 1001);
  ASSERT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->Text(0, 3), "序1");  // the text shown as 序号 goes as Code
  EXPECT_TRUE(ds->IsNull(0, 2));       // no OrdCode
  EXPECT_FALSE(ds->IsNull(1, 4));      // Name set, then Unit is missing
}

TEST_F(ProviderTest, OperationsThatDoNothing) {
  project_.JZGC().Add();
  auto ds = DataSet({{"Handle", FieldType::kInteger}});
  auto p = Provider();
  using Op = std::int32_t (IDataProvider::*)(std::int32_t, IMemDataSet*);
  // Calls ten operations through member pointers, as they share one signature. Their return values
  // are ignored; the test only holds them to adding no rows.
  for (Op op : {&IDataProvider::ReservedFill1, &IDataProvider::ReservedFill2, &IDataProvider::FillJZBF_DEHL,
                &IDataProvider::FillJZBF_DEQF, &IDataProvider::FillJDBF_DEHL, &IDataProvider::FillJDBF_DEQF,
                &IDataProvider::FillJSBF_DEHL, &IDataProvider::FillJSBF_DEQF, &IDataProvider::FillCSXM_DEHL,
                &IDataProvider::FillCSXM_DEQF})
    (p.get()->*op)(0, ds.get());
  EXPECT_EQ(ds->RecordCount(), 0);
}

TEST_F(ProviderTest, EachGetProviderSavesOnce) {
  // Puts the file on disk so that SaveCounter has a starting value to read.
  project_.SaveAll();
  std::uint32_t before = SaveCounter();
  RefPtr<IDataPush> push = RefPtr<IDataPush>::Adopt(NewDataPush(project_));
  RefPtr<IDataProvider> a = RefPtr<IDataProvider>::Adopt(push->GetProvider());
  // One GetProvider call moves the counter by 22, and the second call by 22 again, to 44. The
  // saving therefore belongs to each call and is not skipped when the project has not changed.
  EXPECT_EQ(SaveCounter(), before + 22);
  RefPtr<IDataProvider> b = RefPtr<IDataProvider>::Adopt(push->GetProvider());
  EXPECT_EQ(SaveCounter(), before + 44);
  EXPECT_NE(a.get(), b.get());
  RefPtr<IDataProvider> viaQuery = RefPtr<IDataProvider>::Query(a.get(), kIidDataProvider);
  // Asking for an interface the object has must give the same object, unlike a second GetProvider,
  // which makes a new one.
  EXPECT_EQ(viaQuery.get(), a.get());
  // An interface the provider does not have gives an empty reference, not an exception.
  EXPECT_FALSE(RefPtr<IDataProvider>::Query(a.get(), kIidExterior));
}

}  // namespace
}  // namespace morvex::testing
