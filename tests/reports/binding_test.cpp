// Tests of the program's bindings of the PDF library, with a stand-in library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "data/ut_Global.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "tests/reports/runtime_fixture.h"

namespace morvex::test {
namespace {

using Binding = RuntimeTest;

TEST_F(Binding, WatermarkOperatorFollowsTheSetting) {
  UseFakeLibrary();
  struct Case {
    int config;
    const char* cls;
  } cases[] = {{0, "TPelorinPdfWaterMarkOper_MultiText"},
               {1, "TPelorinPdfWaterMarkOper_SingleText"},
               {2, "TPelorinPdfWaterMarkOper_SingleText_Color"},
               {3, "TPelorinPdfWaterMarkOper_MultiText_Count"},
               {7, nullptr}};
  for (const Case& c : cases) {
    // Set before Instance() creates the helper, because the operator is chosen while it binds. A
    // value outside 0 to 3, here 7, gives no operator and no message.
    g_PDFConfig = c.config;
    TPelorinPdfOperateHelper& h = TPelorinPdfOperateHelper::Instance();
    if (c.cls == nullptr) {
      EXPECT_EQ(h.WaterMark(), nullptr);
    } else {
      ASSERT_NE(h.WaterMark(), nullptr) << c.config;
      EXPECT_STREQ(h.WaterMark()->ClassName(), c.cls);
      EXPECT_TRUE(h.WaterMark()->AddWaterMark("/x.pdf", {"一", "二"}));
    }
    EXPECT_TRUE(h.PrinterBound());
    // Without the release the next round would get this helper back, with the operator of the old
    // setting.
    TPelorinPdfOperateHelper::ReleaseInstance();
  }
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Binding, AMissingWatermarkExportGivesNoOperatorAndTheRestIsBound) {
  // Leaves out the export that setting 2 needs. The printer is bound in an earlier step, so it is
  // still initialised once.
  UseFakeLibrary("AddWatermarkPDFExEx");
  g_PDFConfig = 2;
  TPelorinPdfOperateHelper& h = TPelorinPdfOperateHelper::Instance();
  EXPECT_EQ(h.WaterMark(), nullptr);
  EXPECT_TRUE(h.PrinterBound());
  EXPECT_EQ(h.InitPrinterCalls(), 1);
  EXPECT_EQ(h.PrinterName(), "Pelorin PDF Printer");
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Binding, AccessInstanceRequests) {
  UseFakeLibrary();
  // Request 0 only looks: it returns null and creates nothing while there is no helper.
  EXPECT_EQ(TPelorinPdfOperateHelper::AccessInstance(0), nullptr);
  try {
    TPelorinPdfOperateHelper::AccessInstance(5);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Illegal request 5 in AccessInstance");
  }
  TPelorinPdfOperateHelper* a = &TPelorinPdfOperateHelper::Instance();
  TPelorinPdfOperateHelper* b = &TPelorinPdfOperateHelper::Instance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->InitPrinterCalls(), 1);
  std::string calls = FakeCalls();
  // The first and last position agree when the log holds no second call.
  EXPECT_EQ(calls.find("InitPrinter;"), calls.rfind("InitPrinter;")) << "InitPrinter called once: " << calls;
  EXPECT_NE(calls.find("CallBackPrinterDone;"), std::string::npos);
  EXPECT_EQ(TPelorinPdfOperateHelper::AccessInstance(0), a);
  EXPECT_EQ(TPelorinPdfOperateHelper::AccessInstance(2), nullptr) << "emptied without freeing";
  TPelorinPdfOperateHelper::AccessInstance(1);  // a new one
  EXPECT_NE(TPelorinPdfOperateHelper::AccessInstance(0), nullptr);
  // Request 2 let go of this helper without freeing it, so the test has to do so.
  delete a;
}

TEST_F(Binding, AMissingLibraryWarnsAndAsksToQuit) {
  TPelorinPdfOperateHelper& h = TPelorinPdfOperateHelper::Instance();
  ASSERT_EQ(ui_->Messages(), std::vector<std::string>{"缺少Pelorin.PDF.Operate.so！"});
  EXPECT_EQ(ui_->Calls()[0].caption, "环境检测");
  EXPECT_EQ(host_.quits, 1);
  EXPECT_EQ(h.Module(), nullptr);
  // Using a function that was never bound raises an Error.
  EXPECT_THROW(h.AddPrinterTask("/x"), Error);
  TPelorinPdfOperateHelper::Instance();
  EXPECT_EQ(ui_->Messages().size(), 1u) << "the helper stays; no second message";
}

TEST_F(Binding, NoLibraryAtStartUpLeavesTheEarlyEntriesEmptyAndSilent) {
  // At start-up a missing library is accepted silently, unlike in the helper. The error comes with
  // the first call and names the function that is missing.
  reports::initialise();
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  EXPECT_EQ(e.MergePDF, nullptr);
  EXPECT_EQ(e.FinBookMark, nullptr);
  EXPECT_TRUE(ui_->Messages().empty());
  try {
    EarlyGetPDFPageCount("/a.pdf");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "PDF库函数[GetPDFPageCount]没有加载！");
  }
}

TEST_F(Binding, EarlyBindingFindsTheTenFunctionsAndRethrowsLibraryErrors) {
  UseFakeLibrary();
  reports::initialise();
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  // The casts bring function pointers of different types into one list.
  for (void* entry : {(void*)e.MergePDF, (void*)e.GetPDFPageCount, (void*)e.BeginBookMark, (void*)e.ClearBookMark,
                      (void*)e.AddBookMark, (void*)e.SaveBookMark, (void*)e.InitBookMark, (void*)e.GetBookCount,
                      (void*)e.GetBookMark, (void*)e.FinBookMark})
    EXPECT_NE(entry, nullptr);
  EXPECT_EQ(EarlyGetPDFPageCount("/a.pdf"), 7);
  EXPECT_TRUE(EarlyMergePDF({"/a.pdf", "/b.pdf"}, "/out.pdf"));
  EXPECT_NE(FakeCalls().find("MergePDF:1:/out.pdf;"), std::string::npos) << FakeCalls();
  FakeSetNextError("合并PDF异常：坏文件");
  try {
    EarlyMergePDF({"/a.pdf", "/b.pdf"}, "/out.pdf");
    ADD_FAILURE();
  } catch (const Error& ex) {
    EXPECT_STREQ(ex.what(), "合并PDF异常：坏文件");
  }
  EXPECT_EQ(EarlyGetPDFPageCount("/a.pdf"), 7) << "the error does not stick";
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Binding, APrinterFunctionLeftOutLeavesThePrinterUninitialised) {
  for (const char* missing : {"AddPrinterTask", "CheckPrinterBusy", "CallBackPrinterDone"}) {
    UseFakeLibrary(missing);
    TPelorinPdfOperateHelper& h = TPelorinPdfOperateHelper::Instance();
    EXPECT_FALSE(h.PrinterBound());
    // The three names differ in each round, so the helper must record which lookup failed. That
    // failure keeps InitPrinter from being called and ends the binding before the watermark step.
    EXPECT_STREQ(h.MissingPrinterEntry(), missing);
    EXPECT_EQ(h.InitPrinterCalls(), 0) << missing;
    EXPECT_EQ(FakeCalls().find("InitPrinter"), std::string::npos) << missing;
    EXPECT_EQ(h.PrinterName(), "Pelorin PDF Printer") << "the other entries are bound";
    EXPECT_EQ(h.WaterMark(), nullptr) << "the binding stopped at the printer step";
    TPelorinPdfOperateHelper::ReleaseInstance();
  }
  EXPECT_TRUE(ui_->Messages().empty()) << "no message for a missing printer function";
}

TEST_F(Binding, AnInitPrinterErrorFailsTheStepSilently) {
  UseFakeLibrary();
  // The stand-in is loaded first so that its next call (InitPrinter) sets an error.
  void* keep = ::dlopen(PdfLibraryPath().c_str(), RTLD_NOW);
  // Must precede Instance(), which calls InitPrinter while binding. Since the library is already
  // loaded, the helper gets the same copy and meets this error.
  FakeSetNextError("打印机初始化失败");
  TPelorinPdfOperateHelper& h = TPelorinPdfOperateHelper::Instance();
  // The exports were all found, so the printer counts as bound although its initialisation failed.
  EXPECT_TRUE(h.PrinterBound());
  EXPECT_EQ(h.WaterMark(), nullptr) << "step 3 failed, so step 4 did not run";
  EXPECT_TRUE(ui_->Messages().empty());
  // The helper goes first, while `keep` still holds the library loaded.
  TPelorinPdfOperateHelper::ReleaseInstance();
  ::dlclose(keep);
}

}  // namespace
}  // namespace morvex::test
