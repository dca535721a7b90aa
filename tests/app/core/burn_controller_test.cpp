// The burn dialog's logic over a fake burner and a scripted check manager: the checks
// that enable burning, the recorders, the refusals before a write, the write with its
// log, bar and end, failed and cancelled writes, and adding a package.
#include "app/core/burn_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/core/burn_fixture.h"

namespace morvex {
namespace {
namespace fs = std::filesystem;
using testsupport::BurnTest;
using testsupport::FakeCheckManager;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::WriteBytes;
using Strings = std::vector<std::string>;

// ---- the checks --------------------------------------------------------------------

TEST_F(BurnTest, TheDecidingCheckEnablesBurning) {
  // The log, the enabled flag and the kinds run are compared as a whole, so an extra line or an
  // extra run also fails a case. Kind 1 is the conformity check and kind 0 the calculation check:
  // a bid runs {1, 0}, a tender {1}, which leaves the calculation script of a tender row unused.
  struct Case {
    const char* name;
    bool tender;
    FakeCheckManager::Run conformity;
    FakeCheckManager::Run calculation;
    Strings lines;
    bool enabled;
    std::vector<int> kinds;
  };
  // A default-constructed Run serves as the clean outcome: it ends normally and has no findings.
  FakeCheckManager::Run clean;
  FakeCheckManager::Run two{true, 2};
  FakeCheckManager::Run one{true, 1};
  FakeCheckManager::Run failed{false};
  FakeCheckManager::Run raises;
  raises.raises = true;
  // In a bid, kind 1 only changes the log text and kind 0 decides. In a tender, kind 1 decides,
  // and a single finding is enough to disable burning. A run that fails and a run that raises log
  // the same line, yet after the failed conformity run of a bid burning stays enabled, because the
  // calculation check that follows is clean.
  const Case cases[] = {
      {"bid, conformity findings only warn", false, two, clean,
       {"开始错误检查.....", "发现规范性错误，请注意修正.....", "计算性检查没有发现错误....."}, true, {1, 0}},
      {"bid, a failed conformity run only warns", false, failed, clean,
       {"开始错误检查.....", "检查异常，刻录终止.....", "计算性检查没有发现错误....."}, true, {1, 0}},
      {"bid, calculation findings decide", false, clean, two,
       {"开始错误检查.....", "规范性检查没有发现错误.....", "发现计算性性错误，请修正后再进行刻录....."}, false,
       {1, 0}},
      {"bid, a calculation run that raises", false, clean, raises,
       {"开始错误检查.....", "规范性检查没有发现错误.....", "检查异常，刻录终止....."}, false, {1, 0}},
      {"tender, one finding", true, one, clean, {"开始错误检查.....", "发现规范性错误，请注意修正....."}, false, {1}},
      {"tender, clean", true, clean, clean, {"开始错误检查.....", "规范性检查没有发现错误....."}, true, {1}},
      {"tender, a run that raises", true, raises, clean, {"开始错误检查.....", "检查异常，刻录终止....."}, false,
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTender(c.tender);
    FakeCheckManager manager;
    // The index into runs is the check kind, so the two scripts are stored by meaning and not in
    // the order in which they run.
    manager.runs[1] = c.conformity;
    manager.runs[0] = c.calculation;
    // Declared after the manager and therefore destroyed before it, so the installation does not
    // outlive the object it points to. For this case it takes the place of the fixture's own
    // scripted manager.
    testsupport::InstalledCheckManager installed(&manager);
    // A window made for this case lets the childrenGiven comparison below tell the controller's
    // own child from the fixture's.
    testsupport::FakeChild window;
    BurnController dialog(nullptr, &window, std::make_unique<testsupport::FakeDiscBurner>(), ui);
    dialog.InitializeDevices();
    dialog.FormShow();
    EXPECT_EQ(dialog.State().log, c.lines);
    EXPECT_EQ(dialog.State().burnEnabled, c.enabled);
    EXPECT_EQ(manager.kindsRun, c.kinds);
    EXPECT_EQ(manager.childrenGiven.front(), &window);
    EXPECT_EQ(dialog.State().barPosition, dialog.State().barMaximum);  // the bar ends full
    // The maximum is 2 for a tender as well, although only one kind runs there, so the bar has to
    // be filled at the end and not just stepped once per run.
    EXPECT_EQ(dialog.State().barMaximum, 2);
  }
}

TEST_F(BurnTest, ARunThatRaisesWritesItsErrorToTheLog) {
  // The fixture starts on the tender side, so kind 1 is the check that runs here, and the raised
  // text comes from it.
  checks.runs[1].raises = true;
  checks.runs[1].errorText = "规则文件损坏";
  Shown();
  const std::string log = ReadBytes(g_AppPath + "Log.txt");
  // The literals in this source are UTF-8 while the log holds GBK, two bytes for each of these
  // characters. Searching for the plain literal would find nothing even when the line is there.
  EXPECT_NE(log.find("\xB9\xE6\xD4\xF2"), std::string::npos);  // "规则" in GBK
}

TEST_F(BurnTest, ChoosingAnotherRecorderLeavesBurningAsTheChecksLeftIt) {
  checks.runs[1].findings = 1;
  Shown();
  EXPECT_FALSE(Dialog().State().burnEnabled);
  // Index 1 is the second entry of the fixture's recorder list. The change must reach the burner
  // as a selection by name, but it must neither run the checks again nor touch the enabled flag
  // they set.
  Dialog().RecorderChanged(1);
  EXPECT_FALSE(Dialog().State().burnEnabled);
  EXPECT_EQ(fake->CountOf("SelectRecorder Fake BD-RE (/dev/sr1)"), 1);
  // Still the single run made on showing the dialog; a second entry would mean that the choice of
  // a recorder had restarted the checks.
  EXPECT_EQ(checks.kindsRun.size(), 1u);
}

TEST_F(BurnTest, TheDialogCannotCloseWhileTheChecksRun) {
  std::vector<bool> closable;
  // The hook calls back into the controller from inside its own check run. That works because
  // Shown() has already created the controller through Dialog() before the run begins, so the
  // nested Dialog() calls return the same object.
  checks.duringRun = [&] {
    closable.push_back(Dialog().CloseRequested());
    closable.push_back(Dialog().CancelClicked());
  };
  Shown();
  // Comparing the whole vector also proves that the hook ran, since an empty vector would fail
  // here.
  EXPECT_EQ(closable, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Dialog().CloseRequested());
  EXPECT_FALSE(Dialog().ClosedWithOk());
}

// ---- the recorders -------------------------------------------------------------------

TEST_F(BurnTest, TheFirstOfTwoRecordersIsShownSelectedAndWrittenTo) {
  // A package has to be in the burn folder, otherwise the write ends before StartWrite and
  // fake->written stays empty.
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  Shown();
  EXPECT_EQ(Dialog().State().recorders, recorders);
  EXPECT_EQ(Dialog().State().recorderIndex, 0);
  BurnAndWait();
  // The calls are gathered over both showing and burning, so the expected single entry shows that
  // the click on burn does not select again and that the second recorder is never touched.
  Strings selects;
  for (const std::string& call : fake->calls)
    if (call.rfind("SelectRecorder", 0) == 0) selects.push_back(call);
  EXPECT_EQ(selects, Strings{"SelectRecorder Fake DVD-RW (/dev/sr0)"});
  EXPECT_EQ(fake->written.size(), 1u);
}

TEST_F(BurnTest, ADeviceLayerThatCannotStartLeavesAnEmptyList) {
  // The fixture applies configure once, when Dialog() first creates the fake, so it must be set
  // before Shown(). A later change would have no effect.
  configure = [](testsupport::FakeDiscBurner& b) { b.initializes = false; };
  Shown();
  ASSERT_EQ(ui.Messages(), Strings{"刻录机初始化失败！"});
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage)[0].caption, "提示");
  // The fake still carries the two names of the fixture, so the empty list comes from the failed
  // start and not from a lack of recorders.
  EXPECT_TRUE(Dialog().State().recorders.empty());
  EXPECT_EQ(Dialog().State().log.front(), "未发现刻录机，请确认光驱已连接，且当前用户有使用光驱的权限（cdrom组）。");
}

TEST_F(BurnTest, ARecorderThatCannotBeUsedSaysSoWithTheLibrarysReason) {
  // The refusal is reported in two places: the box names the recorder that was tried, while the
  // library's own message goes to the log behind the progress prefix. It is the first line there,
  // ahead of the lines of the checks.
  configure = [](testsupport::FakeDiscBurner& b) {
    b.selectSucceeds = false;
    b.messages = {"Cannot open busy device '/dev/sr0'"};
  };
  Shown();
  EXPECT_EQ(ui.Messages(), Strings{"无法使用刻录机[Fake DVD-RW (/dev/sr0)]。"});
  EXPECT_EQ(Lines().front(), "刻录进度>>>Cannot open busy device '/dev/sr0'");
}

// ---- refusals before a write ------------------------------------------------------------

TEST_F(BurnTest, NothingIsWrittenWithoutARecorderAReadyDiscOrAnAppendableDisc) {
  // The field posted holds just the lines added by the click, and released tells whether the
  // burner must have received ReleaseAfterCommands.
  struct Case {
    const char* name;
    std::function<void(testsupport::FakeDiscBurner&)> script;
    Strings messages;
    std::string caption;
    Strings posted;
    bool released;
  };
  // The last three cases end in the same warning box. They differ in what happens around it: only
  // when reading the disc information fails is there a log line and a release of the drive, while
  // a complete disc or an unreadable state is refused without either.
  const Case cases[] = {
      {"no recorder", [](auto& b) { b.recorders.clear(); }, {"请选择刻录机！"}, "提示",
       {"刻录进度>>>>>> 请选择刻录机！"}, false},
      {"no disc", [](auto& b) { b.unitReady = false; }, {"请插入光盘！"}, "提示", {"刻录进度>>>>>> 请插入光盘！"},
       false},
      {"complete disc", [](auto& b) { b.discState = disc::kDiscComplete; }, {"刻录不成功：光盘不能追加文件"}, "警告",
       {}, false},
      {"unreadable disc", [](auto& b) { b.discInformationValid = false; }, {"刻录不成功：光盘不能追加文件"},
       "警告", {"刻录进度>>>获取光盘信息错误！"}, true},
      {"state unreadable", [](auto& b) { b.discState = disc::kDiscUnreadable; },
       {"刻录不成功：光盘不能追加文件"}, "警告", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    auto owned = std::make_unique<testsupport::FakeDiscBurner>();
    // The reference stays usable after the move below, because moving the unique_ptr hands over
    // ownership without moving the burner itself. It is valid for as long as the dialog lives.
    testsupport::FakeDiscBurner& burner = *owned;
    c.script(burner);
    BurnController dialog(nullptr, &child, std::move(owned), ui);
    dialog.FormShow();
    // Taken after FormShow() so that the lines of the checks are cut off; what follows this
    // position was written by BurnClicked().
    const std::size_t before = dialog.State().log.size();
    dialog.BurnClicked();
    EXPECT_EQ(ui.Messages(), c.messages);
    EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage).at(0).caption, c.caption);
    EXPECT_EQ(Strings(dialog.State().log.begin() + before, dialog.State().log.end()), c.posted);
    EXPECT_EQ(burner.CountOf("ReleaseAfterCommands"), c.released ? 1 : 0);
    // ClearImage and StartWrite both staying at zero shows that the refusal comes before any
    // preparation of the image, not just before the write.
    EXPECT_EQ(burner.CountOf("ClearImage"), 0);
    EXPECT_EQ(burner.CountOf("StartWrite"), 0);
    EXPECT_FALSE(dialog.Writing());
  }
}

// ---- a write ---------------------------------------------------------------------------

TEST_F(BurnTest, AFinishedWriteLogsBarsEjectsEmptiesAndClosesWithOk) {
  // A subfolder and an extension in lower case are included, so the written image must keep the
  // folder structure and must not depend on the case of the extension.
  fs::create_directories(Burn() + "sub");
  WriteBytes(Burn() + "[招标文件]工程A.SL", "package");
  WriteBytes(Burn() + "sub/more.sl", "package");
  Shown();
  const std::size_t before = Lines().size();
  // Drops the bar positions recorded while the checks ran, so the sequence compared below begins
  // with the click on burn.
  view->bars.clear();
  BurnAndWait();
  EXPECT_EQ(Strings(Lines().begin() + before, Lines().end()),
            (Strings{"开始刻录.....", "正在进行刻录基本设置.....", "设定写入速度为：0", "写入光盘名称:工程A",
                     "正在添加文件.....", "刻录进度>>>添加文件！", "刻录进度>>>寻找磁道！", "刻录完成....."}));
  using Bar = std::pair<std::int64_t, std::int64_t>;
  // The bar runs first over a maximum of 100 and then over 400. The recording view drops a pair
  // equal to the one before it, so {400, 400} can appear twice only because {99, 400} was shown in
  // between.
  EXPECT_EQ(view->bars, (std::vector<Bar>{{0, 100}, {25, 100}, {30, 100}, {100, 100}, {100, 400},
                                          {400, 400}, {99, 400}, {400, 400}}));
  EXPECT_EQ(view->timer, (std::vector<bool>{true, false}));
  // Only the label differs from the defaults of BurnSettings, and the comparison covers the whole
  // struct.
  disc::BurnSettings expected;
  expected.volumeId = "工程A";
  EXPECT_EQ(fake->settingsApplied, std::vector<disc::BurnSettings>{expected});
  // Pins the defaults themselves. If one of them changed, the controller and the expected value
  // could change together and the comparison above would still pass.
  EXPECT_TRUE(expected.performOpc && expected.underrunProtection && expected.jolietFileSystem &&
              !expected.finalizeDisc && expected.writeSpeed == 0 && expected.takeOverSession == 0);
  ASSERT_EQ(fake->written.size(), 1u);
  EXPECT_EQ(fake->written[0].files.size(), 2u);
  EXPECT_EQ(fake->written[0].directories, Strings{"sub"});
  // The fake records a call together with its arguments as one text, so this count checks both
  // numbers as well as the call.
  EXPECT_EQ(fake->CountOf("ClearImage 600000 20000"), 1);
  EXPECT_EQ(fake->CountOf("Eject"), 1);
  // The end steps remove the contents but keep the folder itself.
  EXPECT_TRUE(fs::is_directory(Burn()));
  EXPECT_TRUE(fs::is_empty(Burn()));
  EXPECT_EQ(Dialog().State().cancelCaption, "完成！");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(ui.BusyCursorDepth(), 0);

  // The button that cancels during a write confirms after a finished one: the click both allows
  // closing and sets the OK result. Closing by the frame, tested next, does not set it.
  EXPECT_TRUE(Dialog().CancelClicked());
  EXPECT_TRUE(Dialog().ClosedWithOk());
}

TEST_F(BurnTest, TheFrameAfterAFinishedWriteClosesWithoutOk) {
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  Shown();
  BurnAndWait();
  EXPECT_EQ(Dialog().State().cancelCaption, "完成！");
  EXPECT_TRUE(Dialog().CloseRequested());
  EXPECT_FALSE(Dialog().ClosedWithOk());
}

TEST_F(BurnTest, TheBidSideLabelIsTheBidderAndTheStatusText) {
  SetTender(false);
  g_PrjAttri->StatusText = "{0A1B2C3D-0000-4000-8000-000000000001}";
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  Shown();
  BurnAndWait();
  ASSERT_EQ(fake->settingsApplied.size(), 1u);
  // The bidder name comes from the project window and the status text from the project attributes.
  // They are joined without a separator, and the log line below must carry the same text uncut.
  EXPECT_EQ(fake->settingsApplied[0].volumeId, "江河建设公司{0A1B2C3D-0000-4000-8000-000000000001}");
  EXPECT_NE(std::find(Lines().begin(), Lines().end(),
                      "写入光盘名称:江河建设公司{0A1B2C3D-0000-4000-8000-000000000001}"),
            Lines().end());
}

TEST_F(BurnTest, AnEmptyBurnFolderWritesNothingAndLeavesTheButtonsUsable) {
  Shown();
  const std::size_t before = Lines().size();
  BurnAndWait();
  // The attempt gets as far as announcing the files and then stops. Reading two lines from the end
  // is possible because showing the dialog has already logged the lines of the checks.
  const Strings tail(Lines().end() - 2, Lines().end());
  EXPECT_EQ(tail, (Strings{"刻录进度>>>添加文件！", "刻录进度>>>未发现刻录文件"}));
  EXPECT_GT(Lines().size(), before);
  EXPECT_EQ(fake->CountOf("StartWrite"), 0);
  EXPECT_EQ(fake->CountOf("BuildImage"), 0);
  EXPECT_TRUE(Dialog().State().addEnabled);
  EXPECT_TRUE(Dialog().State().cancelEnabled);
  // The button still closes the dialog after this attempt, but without OK, since nothing was
  // written.
  EXPECT_TRUE(Dialog().CancelClicked());
  EXPECT_FALSE(Dialog().ClosedWithOk());
}

TEST_F(BurnTest, AnImageLargerThanTheDiscStopsBeforeWriting) {
  configure = [](testsupport::FakeDiscBurner& b) {
    // With blocks of 2048 bytes, 10 * 512 blocks are 10,485,760 bytes, which the message gives as
    // 10MB. The free space of 5,244,927 bytes is rounded down to 5MB, so the extra 2047 bytes must
    // not show up as 6.
    b.imageBlocks = 10 * 512;                        // 10 MiB
    b.availableBytes = 5 * 1024 * 1024 + 2047;       // a little over 5 MiB
  };
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  Shown();
  BurnAndWait();
  const std::string text = "光盘剩余空间不足，无法刻录：需要10MB，可用5MB。";
  EXPECT_EQ(ui.Messages(), Strings{text});
  EXPECT_EQ(Lines().back(), text);
  EXPECT_EQ(fake->CountOf("StartWrite"), 0);
  EXPECT_TRUE(Dialog().State().addEnabled);
  EXPECT_TRUE(fs::exists(Burn() + "p.SL"));  // kept for another disc
}

TEST_F(BurnTest, ANameTooLongForTheDiscStopsBeforeWriting) {
  fs::create_directories(Burn());
  // 101 letters and the extension make a name of 104 characters. It is refused before BuildImage,
  // and the message quotes the full name.
  const std::string name = std::string(101, 'n') + ".SL";
  WriteBytes(Burn() + name, "package");
  Shown();
  BurnAndWait();
  const std::string text = "文件名[" + name + "]太长，无法刻录到光盘。";
  EXPECT_EQ(ui.Messages(), Strings{text});
  EXPECT_EQ(fake->CountOf("BuildImage"), 0);
  EXPECT_TRUE(Dialog().State().addEnabled);
}

TEST_F(BurnTest, AFailedWriteSaysSoAndStillRunsTheEndSteps) {
  struct Case {
    const char* name;
    std::function<void(testsupport::FakeDiscBurner&)> script;
  };
  // The three failures strike at different stages: building the image, starting the write, and the
  // result once it has ended. All must lead to the same box, caption and end steps.
  const Case cases[] = {
      {"the write ends not well", [](auto& b) { b.wroteWell = false; }},
      {"the write is refused", [](auto& b) { b.startSucceeds = false; }},
      {"the image cannot be built", [](auto& b) { b.buildSucceeds = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    // The package is laid down again for each case, because the end steps empty the folder even
    // after a failure. Without it the later cases would stop at the missing files and never reach
    // their scripted fault.
    fs::create_directories(Burn());
    WriteBytes(Burn() + "p.SL", "package");
    auto owned = std::make_unique<testsupport::FakeDiscBurner>();
    testsupport::FakeDiscBurner& burner = *owned;
    c.script(burner);
    burner.messages = {"Write error on stdio:/dev/full"};
    BurnController dialog(nullptr, &child, std::move(owned), ui);
    dialog.FormShow();
    dialog.BurnClicked();
    while (dialog.Writing()) dialog.OnTimer();
    ASSERT_EQ(ui.Messages(), Strings{"无法写入文件！"});
    EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage)[0].msgKind, MsgKind::kWarning);
    EXPECT_EQ(dialog.State().cancelCaption, "关闭");
    EXPECT_EQ(dialog.State().log.back(), "刻录失败.....");
    EXPECT_NE(std::find(dialog.State().log.begin(), dialog.State().log.end(),
                        "刻录进度>>>Write error on stdio:/dev/full"),
              dialog.State().log.end());
    EXPECT_FALSE(dialog.State().timerRunning);
    EXPECT_EQ(dialog.State().barPosition, dialog.State().barMaximum);
    // A failed write ejects and empties the folder just like a good one. This differs from the
    // image that is too large, where the write never began and the package is kept.
    EXPECT_EQ(burner.CountOf("Eject"), 1);
    EXPECT_TRUE(fs::is_empty(Burn()));
    EXPECT_TRUE(dialog.State().addEnabled && dialog.State().cancelEnabled);
    EXPECT_TRUE(dialog.CancelClicked());
    EXPECT_FALSE(dialog.ClosedWithOk());
  }
}

TEST_F(BurnTest, CancelAsksAndYesEndsTheWriteFailed) {
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  Shown();
  // The click only starts the write; it moves on when OnTimer() is called. That leaves the test
  // free to look at the buttons and answer questions in the middle of it.
  Dialog().BurnClicked();
  ASSERT_TRUE(Dialog().Writing());
  EXPECT_FALSE(Dialog().State().addEnabled);
  EXPECT_TRUE(Dialog().State().cancelEnabled);
  EXPECT_EQ(Dialog().State().cancelCaption, "退出");
  Dialog().AddClicked();  // no request while writing
  EXPECT_TRUE(ui.CallsOf(ScriptedUi::Call::kOpenFile).empty());

  ui.Answer(kIdNo);
  EXPECT_FALSE(Dialog().CancelClicked());
  // A tick after the refusal shows that the write simply goes on and that no cancel request was
  // left pending.
  Dialog().OnTimer();
  EXPECT_TRUE(Dialog().Writing());
  EXPECT_EQ(fake->CountOf("Cancel"), 0);

  ui.Answer(kIdNo);
  EXPECT_FALSE(Dialog().CloseRequested());  // the frame asks alike
  EXPECT_EQ(fake->CountOf("Cancel"), 0);

  ui.Answer(kIdYes);
  // Answering yes passes the request to the burner but does not close the dialog. The ticks below
  // must first bring the write to its end, and only then does the button close it.
  EXPECT_FALSE(Dialog().CancelClicked());
  EXPECT_EQ(fake->CountOf("Cancel"), 1);
  while (Dialog().Writing()) Dialog().OnTimer();
  const auto questions = ui.CallsOf(ScriptedUi::Call::kMessage);
  // Three questions were asked: two answered no, by button and by frame, and one answered yes.
  // Each must default to No, so that a stray Enter does not break off a write.
  ASSERT_EQ(questions.size(), 3u);
  for (const auto& q : questions) {
    EXPECT_EQ(q.text, "正在刻录，确定要取消刻录吗？");
    EXPECT_EQ(q.msgKind, MsgKind::kYesNoDefaultNo);
  }
  EXPECT_EQ(Strings(Lines().end() - 2, Lines().end()), (Strings{"刻录进度>>>刻录已取消", "刻录失败....."}));
  EXPECT_EQ(Dialog().State().cancelCaption, "关闭");
  EXPECT_TRUE(Dialog().CancelClicked());
  EXPECT_FALSE(Dialog().ClosedWithOk());
}

TEST_F(BurnTest, TheFrameCanCancelTheWriteToo) {
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  Shown();
  Dialog().BurnClicked();
  ui.Answer(kIdYes);
  // The first close request only cancels, so it gives false; the second one, after the write has
  // ended, gives true.
  EXPECT_FALSE(Dialog().CloseRequested());
  while (Dialog().Writing()) Dialog().OnTimer();
  EXPECT_EQ(Lines().back(), "刻录失败.....");
  EXPECT_EQ(fake->CountOf("Cancel"), 1);
  EXPECT_TRUE(Dialog().CloseRequested());
}

// ---- ShowBurnCD --------------------------------------------------------------------------

class ShowBurnCDTest : public BurnTest {
 protected:
  // Each ShowBurnCD() call asks the factory for a burner. The dialog owns it, and the test keeps a
  // plain pointer for looking at its calls.
  ShowBurnCDTest() {
    InstallDiscBurnerFactory([this] {
      auto owned = std::make_unique<testsupport::FakeDiscBurner>();
      made = owned.get();
      return owned;
    });
  }
  // Both hooks are reset because their closures refer to this test object or to locals of a test
  // body; left installed, they would dangle in the next test.
  ~ShowBurnCDTest() override {
    InstallDiscBurnerFactory({});
    InstallBurnDialogRunner({});
  }
  // Not owned. It is valid while the dialog of the current ShowBurnCD() call is running and is
  // overwritten by the next call.
  testsupport::FakeDiscBurner* made = nullptr;
};

TEST_F(ShowBurnCDTest, GivesTrueOnlyAfterAFinishedWriteClosedByItsButton) {
  struct Case {
    const char* name;
    bool addPackage;
    bool byButton;
    bool result;
  };
  // Two things are needed for true: a finished write and closing by the button. Each of the other
  // rows takes one of them away.
  const Case cases[] = {{"finished, button", true, true, true},
                        {"finished, frame", true, false, false},
                        {"nothing written, button", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(Burn());
    if (c.addPackage) WriteBytes(Burn() + "p.SL", "package");
    int runs = 0;
    InstallBurnDialogRunner([&](BurnController& dialog) {
      ++runs;
      // By the time the runner is called, ShowBurnCD() has initialised the devices; showing the
      // dialog is left to the runner.
      EXPECT_EQ(made->calls.front(), "InitializeDevices");
      dialog.FormShow();
      dialog.BurnClicked();
      while (dialog.Writing()) dialog.OnTimer();
      EXPECT_TRUE(c.byButton ? dialog.CancelClicked() : dialog.CloseRequested());
    });
    EXPECT_EQ(ShowBurnCD(nullptr, &child), c.result);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(ShowBurnCDTest, RefusesWithoutARunner) {
  // The fixture installs a burner factory but no runner, so the missing runner is the reason for
  // the exception.
  EXPECT_THROW(ShowBurnCD(nullptr, &child), std::logic_error);
}

// ---- adding a package ----------------------------------------------------------------------

class AddFileTest : public BurnTest {
 protected:
  // Chooses `path` in the open request and returns the log lines the add wrote.
  Strings Add(const std::string& path) {
    // Lines() creates the dialog if there is none yet, so a package can be added without showing
    // the dialog or running the checks first.
    const std::size_t before = Lines().size();
    ui.AnswerText(path);
    Dialog().AddClicked();
    return Strings(Lines().begin() + before, Lines().end());
  }
  std::string Ok(const std::string& path) { return "添加文件:【" + path + "】   成功...."; }
  std::string Failed(const std::string& path) { return "添加文件:【" + path + "】   失败...."; }
};

TEST_F(AddFileTest, TheRequestOpensInTheSidesFolder) {
  // Both rounds use the same controller, since the fixture creates it once. The start folder must
  // therefore be worked out at each click and not be remembered from construction.
  for (const bool tender : {true, false}) {
    SetTender(tender);
    ui.ClearCalls();
    ui.AnswerCancel();
    Dialog().AddClicked();
    const auto requests = ui.CallsOf(ScriptedUi::Call::kOpenFile);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file.title, "选择刻录文件");
    EXPECT_EQ(requests[0].file.filter, "SL文件（*.SL）|*.Sl");
    EXPECT_EQ(requests[0].file.initialFolder, g_AppPath + (tender ? "招标文件/" : "投标文件/"));
    EXPECT_TRUE(requests[0].file.mustExist);
  }
  EXPECT_TRUE(Lines().empty());
  // A cancelled request leaves no trace: nothing in the log, and the burn folder is not even
  // created.
  EXPECT_FALSE(fs::exists(Burn()));
}

TEST_F(AddFileTest, TheTenderFileOfTheProjectIsAcceptedWhateverItsAsciiCase) {
  // The project is named with a small "a" and the package with a capital "A", so the name only
  // matches if ASCII case is ignored.
  g_PrjAttri->ProjectName = "工程a";
  const std::string path = dir / "招标文件/[招标文件]工程A.SL";
  MakePackage(path, "工程A", "[招标文件]工程A");
  EXPECT_EQ(Add(path), Strings{Ok(path)});
  EXPECT_EQ(ReadBytes(Burn() + "[招标文件]工程A.SL"), ReadBytes(path));
  // The unpacked members stay beside the package in the burn folder after a successful add.
  EXPECT_TRUE(fs::exists(Burn() + "ATemp.arr"));
  EXPECT_TRUE(fs::exists(Burn() + "ATemp.dat"));
}

TEST_F(AddFileTest, ABidFileWhoseStatusHoldsTheProjectsIsAccepted) {
  SetTender(false);
  g_PrjAttri->StatusText = "{0A1B2C3D-0000-4000-8000-000000000001}";
  // The package carries the status text of the open project, which is what identifies a bid file
  // as belonging to it.
  const std::string path = dir / "投标文件/{0A1B2C3D-0000-4000-8000-000000000001}江河建设公司.SL";
  MakePackage(path, "工程A", "{0A1B2C3D-0000-4000-8000-000000000001}");
  EXPECT_EQ(Add(path), Strings{Ok(path)});
}

TEST_F(AddFileTest, AnotherProjectsFileIsRefusedAndNotBurned) {
  SetTender(false);
  g_PrjAttri->StatusText = "{0A1B2C3D-0000-4000-8000-000000000001}";
  const std::string path = dir / "投标文件/other.SL";
  // Both the project name and the status text differ from the open project, so nothing in the
  // package matches it.
  MakePackage(path, "工程B", "{99999999-0000-4000-8000-000000000001}");
  Shown();
  EXPECT_EQ(Add(path), (Strings{Failed(path), "请确认该文件是否为本工程标书文件，然后重新选择...."}));
  // The refused package must not stay behind, as the write that follows would otherwise burn it.
  // The attempt below confirms this by finding no files.
  EXPECT_TRUE(fs::is_empty(Burn()));
  BurnAndWait();
  EXPECT_EQ(Lines().back(), "刻录进度>>>未发现刻录文件");
  EXPECT_EQ(fake->CountOf("StartWrite"), 0);
}

TEST_F(AddFileTest, AnUnreadableOrUngeneratedHeaderIsRefused) {
  struct Case {
    const char* name;
    std::string arr;
  };
  // Two zero bytes, two empty texts, then a third text of 0x7FFFFFFF bytes.
  const std::string cut = std::string(2, '\0') + std::string(8, '\0') + "\xFF\xFF\xFF\x7F" + "abc";
  // The generated marker keeps its default here, while the name and the status match the project.
  // The marker alone must be enough for a refusal.
  AttributesFileTexts notGenerated;
  notGenerated.projectName = "工程A";
  notGenerated.statusText = "[招标文件]工程A";
  const Case cases[] = {{"a cut third text", cut},
                        {"no generated marker", EncodeAttributesFile(notGenerated)},
                        {"an empty file", ""}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives each case its own file name, so no case can pass on a package left by the
    // one before.
    const std::string path = dir / ("招标文件/[招标文件]工程A" + std::to_string(++n) + ".SL");
    MakePackageWithArr(path, c.arr);
    EXPECT_EQ(Add(path), (Strings{Failed(path), "获取标书信息失败，请确认文件是否正确...."}));
    EXPECT_TRUE(fs::is_empty(Burn()));
  }
  const std::string missing = dir / "招标文件/none.SL";
  WriteBytes(missing, "not a package");
  EXPECT_EQ(Add(missing), (Strings{Failed(missing), "获取标书信息失败，请确认文件是否正确...."}));
  // These refusals are reported in the log alone, without a message box.
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(AddFileTest, ASecondAddReplacesTheFirst) {
  const std::string first = dir / "招标文件/[招标文件]工程A.SL";
  const std::string second = dir / "招标文件/[招标文件]工程A 第二版.SL";
  MakePackage(first, "工程A", "s1");
  MakePackage(second, "工程A", "s2");
  Add(first);
  EXPECT_EQ(Add(second), Strings{Ok(second)});
  // An add replaces the contents of the burn folder instead of joining them, so a disc does not
  // end up with two versions of one file.
  EXPECT_FALSE(fs::exists(Burn() + "[招标文件]工程A.SL"));
  EXPECT_TRUE(fs::exists(Burn() + "[招标文件]工程A 第二版.SL"));
}

TEST_F(AddFileTest, AFileChosenInsideTheBurnFolderArrivesIntact) {
  const std::string outside = dir / "招标文件/[招标文件]工程A.SL";
  MakePackage(outside, "工程A", "s1");
  Add(outside);
  // The chosen file lies in the very folder that an add empties. If the folder were emptied before
  // the source was copied, the package would be lost.
  const std::string inside = Burn() + "[招标文件]工程A.SL";
  const std::string bytes = ReadBytes(inside);
  EXPECT_EQ(Add(inside), Strings{Ok(inside)});
  EXPECT_EQ(ReadBytes(inside), bytes);
  // Looks directly in the project folder, without descending, for temporary names that the add
  // might have left there.
  for (const auto& entry : fs::directory_iterator(g_ProjectDir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

TEST_F(AddFileTest, ALinkToAPackageReadsAsThePackage) {
  const std::string target = dir / "elsewhere/[招标文件]工程A.SL";
  MakePackage(target, "工程A", "s1");
  // MakePackage() creates only the folder of the target, so the folder for the link has to be made
  // here.
  fs::create_directories(dir / "招标文件");
  const std::string link = dir / "招标文件/[招标文件]工程A.SL";
  fs::create_symlink(target, link);
  EXPECT_EQ(Add(link), Strings{Ok(link)});
  // The burn folder must receive the contents and not the link, which would point away from the
  // folder.
  EXPECT_FALSE(fs::is_symlink(Burn() + "[招标文件]工程A.SL"));
  EXPECT_EQ(ReadBytes(Burn() + "[招标文件]工程A.SL"), ReadBytes(target));
}

}  // namespace
}  // namespace morvex
