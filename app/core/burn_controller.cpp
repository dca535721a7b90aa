// The burn dialog's logic over an IDiscBurner, with ShowBurnCD and its installed factory
// and runner.
#include "app/core/burn_controller.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "app/core/attributes_file.h"
#include "app/core/path_guard.h"
#include "checks/u_Check_Intf.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/disc/libburn_burner.h"
#include "platform/fs/held_temp.h"
#include "shared/IntfaceChild.h"

namespace morvex {
namespace fs = std::filesystem;

namespace {

// The image's room, as the dialog clears it.
constexpr int kMaxImageFiles = 600000;
constexpr int kMaxImageDirectories = 20000;
// How long a disc may take to become ready.
constexpr int kUnitReadyTimeoutMs = 5000;
// The unit of ImageBlocks: BurnFiles multiplies by it to get bytes, OnTimer divides by it to get
// blocks.
constexpr std::int64_t kBlockBytes = 2048;
constexpr std::int64_t kMiB = 1024 * 1024;

DiscBurnerFactory& InstalledFactory() {
  // A local static is built on first use, so installing works even during the start-up of other
  // static objects.
  static DiscBurnerFactory factory;
  return factory;
}

BurnDialogRunner& InstalledRunner() {
  static BurnDialogRunner runner;
  return runner;
}

// Without loaded settings the dialog behaves as on the bid side.
bool TenderSide() { return g_SetInfo != nullptr && g_SetInfo->MakSide != 0; }

// The open project's attributes (none: empty ones).
const TPrjAttri& Attributes() {
  static const TPrjAttri none;
  return g_PrjAttri != nullptr ? *g_PrjAttri : none;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only A to Z. In UTF-8 the bytes of other characters are 0x80 or above, so Chinese
    // names are compared byte for byte.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Writes `text` to "Log.txt"; a log that cannot be written is not an error of the dialog.
void LogToFile(const std::string& text) {
  try {
    WriteLog(text);
  } catch (...) {
  }
}

// Copies `source` (a link read as its target) to a new temporary file beside `target`
// and returns its path; throws when that fails.
std::string CopyToTemporary(const std::string& source, const std::string& target) {
  fs::create_directories(fs::path(target).parent_path());
  HeldTemporary temp = CreateHeldTemporary(target);
  std::error_code ec;
  // Overwriting is needed because the temporary file already exists. The error code form keeps a
  // failure from throwing here, so the descriptor is closed and the file removed first.
  fs::copy_file(source, temp.path, fs::copy_options::overwrite_existing, ec);
  ::close(temp.fd);
  if (ec) {
    fs::remove(temp.path, ec);
    throw std::runtime_error("cannot copy " + source);
  }
  return temp.path;
}

}  // namespace

BurnController::BurnController(TMXDataBase* data, IChildD* child,
                               std::unique_ptr<disc::IDiscBurner> burner, IUi& ui)
    : data_(data), child_(child), burner_(std::move(burner)), ui_(ui) {}

BurnController::~BurnController() = default;

std::string BurnController::BurnFolder() { return g_ProjectDir + "CDFiles/"; }

void BurnController::Log(const std::string& line) {
  // A text with line breaks is several lines of the log box.
  std::size_t start = 0;
  // "a\nb" gives the lines "a" and "b"; an empty text still gives one empty line, and the window
  // is refreshed once after the last.
  while (true) {
    const std::size_t end = line.find('\n', start);
    state_.log.push_back(line.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  Refresh();
}

// Called after burner operations, so that the burner's own words stand in the log ahead of the
// dialog's conclusion.
void BurnController::LogBurnerMessages() {
  for (const std::string& m : burner_->TakeMessages()) Post(m);
}

void BurnController::SetBar(std::int64_t position, std::int64_t maximum) {
  state_.barPosition = position;
  state_.barMaximum = maximum;
  Refresh();
}

void BurnController::SetTimer(bool on) {
  state_.timerRunning = on;
  if (view_ != nullptr) view_->SetTimerRunning(on);
  Refresh();
}

void BurnController::Refresh() {
  if (view_ != nullptr) view_->Refresh();
}

void BurnController::Warn(const std::string& text) {
  ui_.ShowMessage(MsgKind::kWarning, text, "提示");
}

void BurnController::InitializeDevices() {
  if (!burner_->InitializeDevices()) ShowInfoMsg("刻录机初始化失败！", "提示");
}

void BurnController::SelectRecorder(int index) {
  // An index outside the list is ignored, which covers the -1 of an empty selection.
  if (index < 0 || index >= static_cast<int>(state_.recorders.size())) return;
  state_.recorderIndex = index;
  Refresh();
  const std::string& text = state_.recorders[index];
  // The choice stays in the state even when the burner refuses it; the user gets a warning and can
  // pick another recorder.
  const bool ok = burner_->SelectRecorder(text);
  LogBurnerMessages();
  if (!ok) Warn("无法使用刻录机[" + text + "]。");
}

void BurnController::FormShow() {
  // Lets the window draw itself before the recorder listing and the checks occupy the thread.
  ui_.ProcessEvents();
  state_.recorders = burner_->Recorders();
  Refresh();
  if (!state_.recorders.empty()) {
    SelectRecorder(0);
  } else {
    Log("未发现刻录机，请确认光驱已连接，且当前用户有使用光驱的权限（cdrom组）。");
  }
  // The one place that enables burning. A missing recorder does not count here; BurnClicked looks
  // for that itself.
  state_.burnEnabled = RunPreBurnChecks();
  Refresh();
}

bool BurnController::RunOneCheck(int kind) {
  if (CheckManager == nullptr) return false;
  try {
    // The callback moves the bar and redraws, and ignores the message text. An exception ends as
    // false plus a line in the log, so callers need no handler of their own.
    return CheckManager->RunChecks(
        kind, data_,
        [this](int pos, int max, const std::string&) {
          state_.barPosition = pos;
          state_.barMaximum = max;
          Refresh();
        },
        child_);
  } catch (const std::exception& e) {
    LogToFile(e.what());
  } catch (...) {
    LogToFile("unknown error in a check run");
  }
  return false;
}

bool BurnController::RunPreBurnChecks() {
  // Blocks the buttons, the recorder choice and closing, should events arrive while a check
  // reports progress. RunOneCheck turns exceptions into false, so a check that raises still
  // reaches the reset below.
  checksRunning_ = true;
  Log("开始错误检查.....");
  bool result = false;
  // True also means that CheckManager is not null, so the branches below may use it.
  if (!RunOneCheck(1)) {
    Log("检查异常，刻录终止.....");
  } else if (CheckManager->GetResults().Count() != 0) {
    Log("发现规范性错误，请注意修正.....");
  } else {
    Log("规范性检查没有发现错误.....");
    result = true;
  }
  if (!TenderSide()) {
    // On the bid side the calculation check alone decides.
    if (CheckManager != nullptr) CheckManager->GetResults().Clear();
    // Drops the verdict of the first check: a bid with findings there but none in the calculation
    // check still enables burning, while the log shows both outcomes.
    result = false;
    if (!RunOneCheck(0)) {
      Log("检查异常，刻录终止.....");
    } else if (CheckManager->GetResults().Count() != 0) {
      Log("发现计算性性错误，请修正后再进行刻录.....");
    } else {
      Log("计算性检查没有发现错误.....");
      result = true;
    }
  }
  SetBar(state_.barMaximum, state_.barMaximum);
  checksRunning_ = false;
  return result;
}

void BurnController::RecorderChanged(int index) {
  if (writing_ || checksRunning_) return;
  SelectRecorder(index);
}

int BurnController::GetDiscState() {
  // Both probes run even when the first one fails, so the log gets the messages of both.
  bool valid = burner_->ReadDiscInformation();
  if (!burner_->TestUnitReady(kUnitReadyTimeoutMs)) valid = false;
  LogBurnerMessages();
  if (!valid) {
    Post("获取光盘信息错误！");
    burner_->ReleaseAfterCommands();
    return disc::kDiscUnreadable;
  }
  return burner_->DiscState();
}

void BurnController::BurnClicked() {
  // The state is tested again here because a handler can be called whatever the window shows as
  // enabled.
  if (writing_ || checksRunning_ || !state_.burnEnabled) return;
  if (state_.recorderIndex < 0 || state_.recorders.empty()) {
    Post(">>> 请选择刻录机！");
    Warn("请选择刻录机！");
    return;
  }
  // Asked before the disc information is read, so that an empty drive gets its own message and not
  // the one about a disc that takes no more files.
  if (!burner_->TestUnitReady(kUnitReadyTimeoutMs)) {
    LogBurnerMessages();
    Post(">>> 请插入光盘！");
    Warn("请插入光盘！");
    return;
  }
  const int discState = GetDiscState();
  // A complete disc takes no further session, and an unreadable one cannot be judged; the other
  // states go on to BurnFiles.
  if (discState == disc::kDiscUnreadable || discState == disc::kDiscComplete) {
    ShowInfoMsg("刻录不成功：光盘不能追加文件", "警告");
    return;
  }
  BusyCursor busy(ui_);
  bool started = false;
  try {
    SetBar(0, 100);
    started = BurnFiles();
  } catch (const std::exception& e) {
    LogToFile(e.what());
  }
  LogBurnerMessages();
  // BurnFiles disables both buttons at its start, and its early refusals return without enabling
  // them, so they are restored here.
  if (!writing_) {
    // Nothing is being written: the dialog may add and close again.
    state_.addEnabled = true;
    state_.cancelEnabled = true;
  } else if (started) {
    // A running write can be cancelled, never joined by another file.
    state_.cancelEnabled = true;
  }
  Refresh();
}

void BurnController::ApplyBurnSettings() {
  disc::BurnSettings settings;
  settings.writeSpeed = 0;  // "Max": the recorder's maximum
  Log("设定写入速度为：" + std::to_string(settings.writeSpeed));
  settings.jolietFileSystem = true;
  settings.underrunProtection = true;
  settings.performOpc = true;
  settings.takeOverSession = 0;
  const TPrjAttri& attributes = Attributes();
  // The tender side names the disc after the project. The bid side joins bidder name and status
  // text, which leaves the status text alone when there is no child window.
  settings.volumeId = TenderSide() ? attributes.ProjectName
                                   : (child_ != nullptr ? child_->GetBidderName() : std::string()) +
                                         attributes.StatusText;
  // Leaves the disc open, so that later sessions can still be appended.
  settings.finalizeDisc = false;
  burner_->ApplySettings(settings);
  Log("写入光盘名称:" + settings.volumeId);
}

// Builds the image and starts the write; true means the write is running and OnTimer carries it
// on. Refusals over the folder, an empty image or lacking space return with writing_ false, so the
// burn folder is kept and the user can try another disc. Failures of BuildImage and StartWrite go
// through WriteDone instead, which ejects the disc and empties the folder.
bool BurnController::BurnFiles() {
  state_.addEnabled = false;
  state_.cancelEnabled = false;
  Log("开始刻录.....");
  // Each attempt starts from an empty image, so files of an earlier refused attempt are not left
  // in it.
  burner_->ClearImage(kMaxImageFiles, kMaxImageDirectories);
  ui_.ProcessEvents();

  Log("正在进行刻录基本设置.....");
  ApplyBurnSettings();

  Log("正在添加文件.....");
  const std::string refusal = burner_->InsertFolder(BurnFolder());
  if (!refusal.empty()) {
    Log(refusal);
    Warn(refusal);
    return false;
  }
  // Comes before the count below, so a burn folder holding nothing but empty directories is
  // reported as having no files.
  burner_->RemoveEmptyDirectories();
  SetBar(25, state_.barMaximum);
  Post("添加文件！");
  ui_.ProcessEvents();

  if (burner_->DirectoryCount() == 0 && burner_->FileCount() == 0) {
    Post("未发现刻录文件");
    return false;
  }

  if (!burner_->BuildImage()) {
    LogBurnerMessages();
    writing_ = true;  // the write fails before it began: its end steps run
    WriteDone(false);
    return false;
  }
  // The need is shown rounded up and the room rounded down, so the message cannot show equal
  // figures for a real shortage. 1000 blocks are 2048000 bytes, shown as 2MB; 2047000 free bytes
  // are shown as 1MB.
  const std::int64_t needed = burner_->ImageBlocks() * kBlockBytes;
  const std::int64_t available = burner_->AvailableBytes();
  if (needed > available) {
    const std::string text = "光盘剩余空间不足，无法刻录：需要" +
                             std::to_string((needed + kMiB - 1) / kMiB) + "MB，可用" +
                             std::to_string(std::max<std::int64_t>(available, 0) / kMiB) + "MB。";
    Log(text);
    Warn(text);
    return false;
  }
  SetBar(30, state_.barMaximum);

  writing_ = true;
  // Forgets a cancel of the previous write; OnTimer would otherwise report this one as failed.
  cancelRequested_ = false;
  closingTrackSeen_ = false;
  if (!burner_->StartWrite()) {
    LogBurnerMessages();
    WriteDone(false);
    return false;
  }
  SetBar(100, state_.barMaximum);
  // Started only once the write is accepted; from here each tick polls the burner until it reports
  // the end.
  SetTimer(true);
  return true;
}

void BurnController::OnTimer() {
  // Ignores a tick that was already on its way when WriteDone stopped the timer.
  if (!writing_) return;
  const std::int64_t written = burner_->BytesWritten();
  const std::int64_t blocks = burner_->ImageBlocks();
  const disc::WritePhase phase = burner_->Poll();
  LogBurnerMessages();
  if (phase == disc::WritePhase::kEnded) {
    // A write counts as failed once the user has cancelled it, even if the burner finished it
    // well.
    WriteDone(burner_->WroteWell() && !cancelRequested_);
    return;
  }
  // Position and maximum are both in blocks: 20480000 bytes of a 40000-block image show as 10000
  // of 40000.
  SetBar(written / kBlockBytes, blocks);
  // The phase can last for many ticks; the flag keeps its message to one line per write.
  if (phase == disc::WritePhase::kClosingTrack && !closingTrackSeen_) {
    closingTrackSeen_ = true;
    Post("寻找磁道！");
  }
}

void BurnController::EmptyBurnFolder() {
  std::error_code ec;
  if (fs::is_directory(BurnFolder(), ec)) DelTree(BurnFolder());
}

// The common end of a write, whether finished, failed, cancelled or never begun. It stops the
// timer, ejects the disc, empties the burn folder and enables both buttons, so another burn needs
// the package to be added again.
void BurnController::WriteDone(bool wroteWell) {
  // Cleared first, so that a timer tick arriving while the warning below is open finds no write
  // and does not end it twice.
  writing_ = false;
  SetBar(99, state_.barMaximum);
  SetTimer(false);
  SetBar(state_.barMaximum, state_.barMaximum);
  if (wroteWell) {
    // CancelClicked compares with this exact caption to decide whether the dialog closed with OK,
    // so both places must change together.
    state_.cancelCaption = "完成！";
  } else {
    if (cancelRequested_) {
      Post("刻录已取消");
    } else {
      Warn("无法写入文件！");
    }
    state_.cancelCaption = "关闭";
  }
  burner_->Eject();
  LogBurnerMessages();
  EmptyBurnFolder();
  state_.addEnabled = true;
  state_.cancelEnabled = true;
  Log(wroteWell ? "刻录完成....." : "刻录失败.....");
}

bool BurnController::AskCancelWrite() {
  // The write goes on while the question is open and may have ended by the time of the answer, so
  // writing_ is tested again before the burner is told to cancel.
  if (ui_.ShowMessage(MsgKind::kYesNoDefaultNo, "正在刻录，确定要取消刻录吗？", "提示") == kIdYes &&
      writing_) {
    cancelRequested_ = true;
    burner_->Cancel();
  }
  // Keeps the dialog open even after a yes: the write ends only when OnTimer sees the burner's end
  // phase and calls WriteDone.
  return false;
}

bool BurnController::CancelClicked() {
  if (checksRunning_ || !state_.cancelEnabled) return false;
  if (writing_) return AskCancelWrite();
  closedWithOk_ = state_.cancelCaption == "完成！";
  return true;
}

bool BurnController::CloseRequested() {
  if (checksRunning_) return false;
  if (writing_) return AskCancelWrite();
  // Closing by the window frame is not OK, not even after a finished write.
  closedWithOk_ = false;
  return true;
}

void BurnController::AddClicked() {
  if (writing_ || checksRunning_ || !state_.addEnabled) return;
  FileRequest request;
  request.title = "选择刻录文件";
  request.defaultSuffix = "*.SL";
  request.filter = "SL文件（*.SL）|*.Sl";
  request.initialFolder = g_AppPath + (TenderSide() ? "招标文件/" : "投标文件/");
  request.mustExist = true;
  const std::string rememberedStatus = Attributes().StatusText;
  const std::optional<std::string> chosen = GuardedOpenFile(ui_, request);
  if (!chosen) return;
  const std::string& path = *chosen;
  const std::string folder = BurnFolder();
  // The file keeps its own name in the burn folder, because the test below looks for "[招标文件]" in
  // this path.
  const std::string copy = folder + fs::path(path).filename().string();

  // Whatever the reason, a refused package is removed again, so that BurnFiles cannot put it on a
  // disc.
  const auto refuse = [&](const std::string& reason) {
    Log("添加文件:【" + path + "】   失败....\n" + reason);
    EmptyBurnFolder();
  };
  std::string status;
  std::string projectName;
  try {
    // Copied aside first: the chosen file may lie in the burn folder, which is emptied.
    const std::string temporary = CopyToTemporary(path, g_ProjectDir + "CDFiles");
    // The temporary lies beside the burn folder, not in it, so it survives this step. The move
    // that follows stays under the project folder and needs no second copy.
    EmptyBurnFolder();
    fs::create_directories(folder);
    fs::rename(temporary, copy);
    // Unpacking is how the package is identified: it brings out the "ATemp.arr" that is read next.
    UnpackProject(copy, folder, "");
  } catch (const std::exception& e) {
    LogToFile(e.what());
    refuse("获取标书信息失败，请确认文件是否正确....");
    return;
  }
  // Also false for a package whose generated marker is not set, which gets the same refusal as a
  // damaged one.
  if (!ReadBidFileHeader(folder + "ATemp.arr", status, projectName)) {
    refuse("获取标书信息失败，请确认文件是否正确....");
    return;
  }
  const bool tenderFile = copy.find("[招标文件]") != std::string::npos &&
                          EqualsIgnoringAsciiCase(projectName, Attributes().ProjectName);
  // The remembered status only has to occur within the package's status: "A1" accepts "Bid A1". An
  // empty one is excluded because it would be found in every text.
  const bool ownBid = !rememberedStatus.empty() && status.find(rememberedStatus) != std::string::npos;
  if (tenderFile || ownBid) {
    Log("添加文件:【" + path + "】   成功....");
  } else {
    refuse("请确认该文件是否为本工程标书文件，然后重新选择....");
  }
}

void InstallDiscBurnerFactory(DiscBurnerFactory factory) { InstalledFactory() = std::move(factory); }

void InstallBurnDialogRunner(BurnDialogRunner runner) { InstalledRunner() = std::move(runner); }

bool ShowBurnCD(TMXDataBase* data, IChildD* child) {
  // Works on a copy, so replacing the installed runner while the dialog is open does not affect
  // this call. The test for a runner comes before a burner is made.
  const BurnDialogRunner runner = InstalledRunner();
  if (!runner) throw std::logic_error("no burn dialog runner is installed");
  std::unique_ptr<disc::IDiscBurner> burner =
      InstalledFactory() ? InstalledFactory()() : std::make_unique<disc::LibburnDiscBurner>();
  BurnController controller(data, child, std::move(burner));
  controller.InitializeDevices();
  runner(controller);
  return controller.ClosedWithOk();
}

}  // namespace morvex
