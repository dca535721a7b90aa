// Saving a project: the working folder's files and the package, the progress window,
// the refusals before anything is written, the failures that leave every file as it
// was, and the copy of the package to its final name.
#include "app/core/project_save.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/folder_transaction.h"
#include "app/grid/grid_model.h"
#include "data/mx_database.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_project.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_signature_patcher.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::TempDir;
using testsupport::WriteBytes;
using Call = ScriptedUi::Call;

// The 27 texts of the save's progress window, in order.
const std::vector<std::string> kProgressTexts = {
    "正在保存表格数据...",
    "正在保存基本信息数据...", "正在保存费率设置数据...", "正在保存工程汇总数据...",
    "正在保存其他项目数据...", "正在保存零星项目数据...", "正在保存建筑工程数据...",
    "正在保存机电工程数据...", "正在保存金属工程数据...", "正在保存措施项目数据...",
    "正在保存主要材料数据...", "正在保存材机汇总数据...", "正在保存甲供材料数据...",
    "正在保存甲供机械数据...", "正在保存配合比数据...", "正在保存配合比材料数据...",
    "正在保存机械台班数据...", "正在保存机械台班材料数据...", "正在保存风单价数据...",
    "正在保存水单价数据...", "正在保存电电价数据...", "正在保存砂石料单价数据...",
    "正在保存砂石料工序数据...",
    "正在保存说明数据...", "正在保存费率选择...", "正在保存工程属性...", "正在压缩工程文件...",
};

// Makes file permissions bind this thread even when it runs as root, which otherwise
// writes into read-only folders: drops the capabilities that override them from the
// effective set until destroyed. Nothing to do for other users.
class PermissionsBind {
 public:
  // For a non-root user this returns before any syscall, so dropped_ stays false and the
  // destructor does nothing. For root it reads the thread's capabilities into saved_, clears two
  // bits in a copy and installs the copy. A failing syscall throws, because a permission test that
  // ran with root's override would prove nothing.
  PermissionsBind() {
    if (::geteuid() != 0) return;
    // Version 3 of the capability interface describes 64 bits in two 32-bit blocks, which is why
    // saved_ and dropped each have two elements. With a single element the kernel would write past
    // the end of the array. A pid of 0 means the calling thread.
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget failed");
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    // The two capabilities are bits 1 and 2, so the mask ~(2 | 4) clears them in the first block
    // and leaves the other bits alone. The permitted set keeps both, and that is what lets the
    // destructor raise them again; a capability gone from the permitted set could not be taken
    // back.
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &header_, dropped) != 0) throw std::runtime_error("capset failed");
    dropped_ = true;
  }
  ~PermissionsBind() {
    // Puts the saved sets back on the calling thread, so the object has to be destroyed on the
    // thread that made it. The result is ignored because a destructor must not throw.
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  // A copy would restore the capabilities when the first of the two objects went away, while the
  // other was still meant to hold them down.
  PermissionsBind(const PermissionsBind&) = delete;
  PermissionsBind& operator=(const PermissionsBind&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// Everything below `folder`: relative path -> permission bits and bytes ("<dir>" for a
// folder), "Log.txt" left out.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), folder).string();
    // Failed saves add a line to the log, so comparing it would report a change after each fault.
    // The test is on the relative path: a "Log.txt" deeper down would still be compared.
    if (rel == "Log.txt") continue;
    // lstat describes the entry itself, so a symbolic link would show its own mode and not its
    // target's.
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    // The bits are printed in decimal: a folder with mode 0755 becomes "493:<dir>", and a file
    // with mode 0644 becomes "420:" followed by its bytes. Because the mode is part of the value,
    // a file rewritten with equal bytes but other permissions counts as changed.
    const std::string mode = std::to_string(st.st_mode & 07777) + ":";
    out[rel] = mode + (it->is_directory() ? std::string("<dir>") : ReadBytes(it->path().string()));
  }
  return out;
}

// Needs two passes: the first walks the old state and finds entries gone or changed, the second
// walks the new state and finds entries added. ADD_FAILURE does not stop the test, so one run
// lists all the differences, and by path alone, since the contents may be binary.
void ExpectSame(const std::map<std::string, std::string>& now, const std::map<std::string, std::string>& before) {
  for (const auto& [path, content] : before) {
    auto it = now.find(path);
    if (it == now.end())
      ADD_FAILURE() << "gone: " << path;
    else if (it->second != content)
      ADD_FAILURE() << "changed: " << path;
  }
  for (const auto& [path, content] : now)
    if (!before.count(path)) ADD_FAILURE() << "new: " << path;
}

// Looks at one level and returns bare names. Names that begin with a dot are included, so
// comparing the result with an exact set also proves that no ".…save-backup" or ".…tmp-…" file is
// left.
std::set<std::string> EntriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Reads bytes 20 to 23 of the container as a little-endian number: 17 00 00 00 in hex gives 23.
// Each byte goes through unsigned char first, since a plain char of 0x80 or more may be negative
// and would spread its sign over the higher bits. A file shorter than 24 bytes makes at() throw.
std::uint32_t SaveCounter(const std::string& containerFile) {
  const std::string b = ReadBytes(containerFile);
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(20))) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(21))) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(22))) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(23))) << 24;
}

// The last line of the program's log, as UTF-8.
std::string LastLogLine() {
  const std::optional<std::string> log = testsupport::ReadBytesIfAny(g_AppPath + "Log.txt");
  if (!log || log->empty()) return "";
  std::string text = FromGbk(*log);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The trailing line ends are already gone, so this finds the break before the last line and not
  // the one after it: "a\r\nb\r\n" is cut to "a\r\nb" and gives "b". A log of one line has no
  // break left and is returned whole.
  const std::size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

// Gives each test a program folder of its own below app_, a scripted user interface and a sample
// database. Tests change the fixture's texts or the globals first and then call Input(), which
// gathers them for SaveProject.
class ProjectSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FailOnUnansweredQuestion(ui_);
    InstallUi(&ui_);
    InitGlobals(app_.path());
    g_SetInfo->MakSide = 1;
    // The folder must exist before the database creates "ATemp.dat" in it, and InitGlobals must
    // have run before the g_ paths are used.
    fs::create_directories(g_TempDir);
    db_ = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
    testsupport::BuildCleanSample(*db_);
    // NeedTbh set, padded so that the copy is longer than "ATemp.arr".
    programConfig_ = ToGbk("[Other]\r\nNeedTbh=1\r\n; " + std::string(3000, 'x') + "\r\n");
    WriteBytes(g_AppPath + "Config.ini", programConfig_);
  }
  // The fault hooks and the installed interface are global to the process. Resetting them here
  // covers a test that an ASSERT ended early, whose fault would otherwise strike the next test.
  // ui_ is a member, so its pointer is withdrawn before the object dies.
  void TearDown() override {
    testing::SetAtomicWriteFailAfter(std::nullopt);
    testing::SetZipFileFailAfter(std::nullopt);
    testing::SetBackupLinksFail(false);
    testing::SetAfterKeep({});
    InstallUi(nullptr);
  }

  // The tables and the attributes are handed over as callbacks that read the fixture when the save
  // calls them. The basic-information grid and the commit and store callbacks keep their defaults;
  // the refusal test sets them itself.
  ProjectSaveInput Input() {
    ProjectSaveInput in;
    in.workingFolder = g_TempDir;
    in.packageFile = g_ProjectDir + "ATemp.vip";
    in.programConfig = g_AppPath + "Config.ini";
    // Read at this moment, so a test that switches sides has to set MakSide before it calls
    // Input().
    in.tenderSide = g_SetInfo->MakSide != 0;
    in.saveTables = [this](const TCheckProgressEvent& progress) { db_->SaveAll(progress); };
    in.tenderNotes = notes_.first;
    in.bidNotes = notes_.second;
    in.fees = fees_;
    in.attributes = [this] { return EncodeAttributesFile(attributes_); };
    return in;
  }

  // Gives every file of the next save other bytes than the last one wrote.
  void ChangeEverything() {
    // The round number goes into the notes, the fees and the project name, so two rounds never
    // give equal texts. The tables are not edited here: "ATemp.dat" differs after a save because
    // its save counter moves on. The long filler stays in the bid notes and the program
    // configuration, which keeps them above the 1000 bytes at which two fault cases break off.
    const std::string n = std::to_string(++round_);
    notes_ = {"{\\rtf1 改过的招标说明" + n + "}", "{\\rtf1 " + std::string(2000, 'b') + n + "}"};
    fees_ = {"河道工程" + n, "三类工程" + n, "其他地区" + n};
    attributes_.projectName = "工程" + n;
    programConfig_ += "; changed " + n + "\r\n";
    WriteBytes(g_AppPath + "Config.ini", programConfig_);
  }
  // Back to a project never saved: a working folder holding only the new "ATemp.dat"
  // of the database, no package.
  void ResetProject() {
    // The old database object goes first, so that it is not still tied to a file deleted beneath
    // it when the new one is created at the same path.
    db_.reset();
    fs::remove_all(g_TempDir);
    fs::remove(g_ProjectDir + "ATemp.vip");
    fs::create_directories(g_TempDir);
    db_ = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
    testsupport::BuildCleanSample(*db_);
  }

  // The package unpacked into a fresh folder: name -> bytes.
  std::map<std::string, std::string> Unpacked() {
    // The folder is deleted when this returns, so the contents are handed back in memory.
    // EXPECT_TRUE is used because the fatal ASSERT macros can only stand in functions returning
    // void.
    TempDir out;
    EXPECT_TRUE(UnpackProject(g_ProjectDir + "ATemp.vip", out.path(), ""));
    std::map<std::string, std::string> files;
    for (const std::string& name : EntriesOf(out.path())) files[name] = ReadBytes(out / name);
    return files;
  }
  std::map<std::string, std::string> WorkingFiles(const std::set<std::string>& names) {
    std::map<std::string, std::string> files;
    for (const std::string& name : names) files[name] = ReadBytes(g_TempDir + name);
    return files;
  }

  // Members are destroyed in reverse order, so db_ is gone before app_ removes the folder that
  // holds its file.
  TempDir app_;
  ScriptedUi ui_;
  std::unique_ptr<TMXDataBase> db_;
  std::string programConfig_;
  int round_ = 0;
  // The second text is 2008 bytes long, 2000 of them filler, so a write that fails after 1000
  // bytes breaks off inside it.
  std::pair<std::string, std::string> notes_ = {"{\\rtf1 招标说明}", "{\\rtf1 " + std::string(2000, 'a') + "}"};
  FeeSelections fees_ = {"枢纽工程", "一类工程", "市区"};
  AttributesFileTexts attributes_ = {"", "", "工程A", "[招标文件]工程A", "", "", ""};
};

// ---- What a save writes ------------------------------------------------------------

struct FileSetCase {
  const char* name;
  bool tenderSide;
  bool needTbh;                 // in the program folder's Config.ini
  bool tenderCopyInFolder;      // a Config.ini with NeedTbh=1 came with the tender package
  bool zbXml;                   // an imported "ZB.xml" lies in the working folder
  std::set<std::string> files;  // the working folder afterwards, and the package's members
};

TEST_F(ProjectSaveTest, WritesExactlyTheProjectFilesAndPacksThem) {
  const std::set<std::string> base = {"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr"};
  auto with = [&](std::initializer_list<const char*> more) {
    std::set<std::string> s = base;
    for (const char* m : more) s.insert(m);
    return s;
  };
  // Together the rows show where "Config.ini" comes from. The tender side copies the program's
  // file when NeedTbh is 1. The bid side does not, even with NeedTbh set there, but a copy already
  // in the working folder stays and is packed.
  const FileSetCase cases[] = {
      {"tender, NeedTbh", true, true, false, false, with({"Config.ini"})},
      {"tender, no NeedTbh", true, false, false, false, base},
      {"tender, imported ZB.xml", true, true, false, true, with({"Config.ini", "ZB.xml"})},
      {"bid, NeedTbh in the program folder", false, true, false, false, base},
      {"bid, the tender side's copy", false, false, true, false, with({"Config.ini"})},
  };
  const std::string zbXml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><ZB/>";
  const std::string tenderCopy = "[Other]\r\nNeedTbh=1\r\n";
  for (const FileSetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so a file of the case before cannot slip into the
    // exact comparison of names. db_ lives on while its file is deleted, so the save has to bring
    // "ATemp.dat" back.
    fs::remove_all(g_TempDir);
    fs::remove(g_ProjectDir + "ATemp.vip");
    fs::create_directories(g_TempDir);
    g_SetInfo->MakSide = c.tenderSide ? 1 : 0;
    WriteBytes(g_AppPath + "Config.ini", c.needTbh ? programConfig_ : "[Other]\r\nNeedTbh=0\r\n");
    if (c.tenderCopyInFolder) WriteBytes(g_TempDir + "Config.ini", tenderCopy);
    if (c.zbXml) WriteBytes(g_TempDir + "ZB.xml", zbXml);

    ASSERT_TRUE(SaveProject(Input()));
    EXPECT_EQ(EntriesOf(g_TempDir), c.files);
    EXPECT_TRUE(ui_.Messages().empty());
    const std::map<std::string, std::string> working = WorkingFiles(c.files);
    // Comparing whole maps checks names and bytes at once. With EXPECT_TRUE around the comparison,
    // a mismatch does not print the binary contents.
    EXPECT_TRUE(Unpacked() == working);
    EXPECT_EQ(working.at("ATemp.zb"), notes_.first);
    EXPECT_EQ(working.at("ATemp.tb"), notes_.second);
    EXPECT_EQ(working.at("ATemp.arr"), EncodeAttributesFile(attributes_));
    EXPECT_EQ(working.at("FLSZ.ini"),
              ToGbk("[费率设置]\r\n工程性质=枢纽工程\r\n工程类别=一类工程\r\n施工地区=市区\r\n"));
    if (c.files.count("Config.ini")) {
      // On the tender side the expected bytes are those of the program's file; on the bid side
      // they are those of the copy planted before the save, which must not have been rewritten.
      EXPECT_EQ(working.at("Config.ini"), c.tenderSide ? programConfig_ : tenderCopy);
    }
    if (c.zbXml) {
      EXPECT_EQ(working.at("ZB.xml"), zbXml);
    }

    // Info-ZIP reads the package once it has the standard signatures.
    std::string patched = ReadBytes(g_ProjectDir + "ATemp.vip");
    ASSERT_TRUE(testsupport::PatchZipSignatures(patched, kPackageSignatures, kStandardZipSignatures));
    const std::string zip = app_ / "patched.zip";
    WriteBytes(zip, patched);
    const auto test = testsupport::RunShell("unzip -t " + testsupport::ShellQuote(zip));
    EXPECT_EQ(test.exitCode, 0) << test.output;
    std::set<std::string> listed;
    const std::string list = testsupport::ShellOutput("unzip -Z1 " + testsupport::ShellQuote(zip));
    // unzip -Z1 prints one name per line. For "a\nb\n" the loop takes [0, 1), moves to 2, takes
    // [2, 3) and stops at 4, where no further line end is found.
    for (std::size_t at = 0, nl; (nl = list.find('\n', at)) != std::string::npos; at = nl + 1)
      listed.insert(list.substr(at, nl - at));
    EXPECT_EQ(listed, c.files);
    fs::remove(zip);
  }
}

TEST_F(ProjectSaveTest, SavingAgainRewritesTheTablesAndKeepsOtherLinesOfTheFeesFile) {
  // The planted file covers the ways an existing file is merged. The key already there gets its
  // new value in place, the two missing keys are added at the end of their section, and the
  // comment, the foreign section, the unknown key Y and even the bare "\n" after X=1 stay as they
  // are.
  WriteBytes(g_TempDir + "FLSZ.ini",
             ToGbk("; 说明\r\n[Other]\r\nX=1\n[费率设置]\r\n工程性质=旧\r\nY=2\r\n"));
  const std::uint32_t before = SaveCounter(g_TempDir + "ATemp.dat");
  ASSERT_TRUE(SaveProject(Input()));
  // One save moves the counter by 22, which is also the number of single tables in kProgressTexts:
  // 27 texts less the general first one and the last four.
  EXPECT_EQ(SaveCounter(g_TempDir + "ATemp.dat"), before + 22);
  EXPECT_EQ(ReadBytes(g_TempDir + "FLSZ.ini"),
            ToGbk("; 说明\r\n[Other]\r\nX=1\n[费率设置]\r\n工程性质=枢纽工程\r\nY=2\r\n"
                  "工程类别=一类工程\r\n施工地区=市区\r\n"));

  ChangeEverything();
  ASSERT_TRUE(SaveProject(Input()));
  // Still measured from the value before the first save, so two saves make 2 * 22 = 44.
  EXPECT_EQ(SaveCounter(g_TempDir + "ATemp.dat"), before + 44);
  EXPECT_EQ(ReadBytes(g_TempDir + "ATemp.zb"), notes_.first);
  EXPECT_EQ(ReadBytes(g_TempDir + "ATemp.arr"), EncodeAttributesFile(attributes_));
  const std::set<std::string> files = {"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr",
                                       "Config.ini"};
  EXPECT_TRUE(Unpacked() == WorkingFiles(files));

  // The tables read back whole.
  TMXDataBase reread(g_TempDir + "ATemp.dat");
  reread.LoadAll();
  EXPECT_EQ(reread.JZGC().Count(), db_->JZGC().Count());
  EXPECT_EQ(reread.JDGC().Count(), db_->JDGC().Count());
}

TEST_F(ProjectSaveTest, MissingWorkingFolderIsMadeAgain) {
  fs::remove_all(g_ProjectDir);
  ProjectSaveInput in = Input();
  in.workingFolder.pop_back();  // given without its "/"
  ASSERT_TRUE(SaveProject(in));
  EXPECT_EQ(EntriesOf(g_TempDir), (std::set<std::string>{"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini",
                                                         "ATemp.arr", "Config.ini"}));
  TMXDataBase reread(g_TempDir + "ATemp.dat");
  reread.LoadAll();
  EXPECT_EQ(reread.JZGC().Count(), db_->JZGC().Count());
  // The container is made anew, so an exact value can be expected and not just a difference: 1
  // plus the 22 of one save is 23.
  EXPECT_EQ(SaveCounter(g_TempDir + "ATemp.dat"), 1u + 22u);
}

TEST_F(ProjectSaveTest, BackupsAndTemporariesLeftByACrashAreRemovedAndNeverPacked) {
  g_SetInfo->MakSide = 0;  // the bid side writes no "Config.ini": its backup is only ever stale
  ASSERT_TRUE(SaveProject(Input()));
  // These follow the names a save uses itself: a dot, the file's name, then ".save-backup" or
  // ".tmp-" with a varying tail. "Config.ini" matters most here, because this side has no write of
  // that file in whose course its backup would be replaced.
  const std::vector<std::string> leftovers = {".ATemp.dat.save-backup", ".FLSZ.ini.save-backup",
                                              ".Config.ini.save-backup", ".ATemp.zb.tmp-0123456789ab"};
  for (const std::string& name : leftovers) WriteBytes(g_TempDir + name, "left by a crash");
  ChangeEverything();
  ASSERT_TRUE(SaveProject(Input()));
  const std::set<std::string> files = {"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr"};
  EXPECT_EQ(EntriesOf(g_TempDir), files);
  EXPECT_TRUE(Unpacked() == WorkingFiles(files));
}

// A save killed part-way (the program crashed) leaves the package and the ".SL" as they
// were; the next save removes what it left and writes every file anew.
TEST_F(ProjectSaveTest, ASaveKilledPartWayIsCleanedUpByTheNext) {
  struct KillCase {
    const char* name;
    const char* leftover;  // the start of a name the killed save leaves in the working folder
    bool inTables;         // killed inside SaveAll, at its 10th table, its temporary file open
    const char* afterKeep; // else killed once this file's backup is made
  };
  const KillCase cases[] = {
      {"inside SaveAll", ".ATemp.dat.tmp-", true, ""},
      {"between two files", ".FLSZ.ini.save-backup", false, "FLSZ.ini"},
  };
  fs::create_directories(app_ / "招标文件");
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SaveProject(Input()));
    WriteBytes(app_ / "招标文件/工程A.SL", ReadBytes(g_ProjectDir + "ATemp.vip"));
    ChangeEverything();
    const std::string package = ReadBytes(g_ProjectDir + "ATemp.vip");
    {
      // The save runs in a child process, so the kill ends it with no destructor or rollback
      // running, as in a real crash, while the test itself goes on.
      testsupport::ChildProcess child([&](testsupport::ChildProcess& self) {
        ProjectSaveInput killed = Input();
        if (c.inTables) {
          killed.saveTables = [this, &self](const TCheckProgressEvent& progress) {
            // Passes each report on before it looks at the number, so the save behaves normally up
            // to the tenth table and then stops inside the callback.
            db_->SaveAll([&](int n, int max, const std::string& text) {
              progress(n, max, text);
              if (n == 10) self.Pause();
            });
          };
        } else {
          testing::SetAfterKeep([&](std::string_view name) {
            if (name == c.afterKeep) self.Pause();
          });
        }
        SaveProject(killed);
      });
      // The kill has to wait for the pause. Sent earlier, it could hit the child before the
      // leftover file exists, and the check below would fail for no good reason.
      ASSERT_TRUE(child.WaitForPause());
      child.Kill();
    }
    bool left = false;
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the leftover's prefix. The temporary file's tail varies, so its full name cannot be
    // compared.
    for (const std::string& name : EntriesOf(g_TempDir)) left = left || name.rfind(c.leftover, 0) == 0;
    EXPECT_TRUE(left) << c.leftover;
    EXPECT_EQ(ReadBytes(g_ProjectDir + "ATemp.vip"), package);
    EXPECT_EQ(ReadBytes(app_ / "招标文件/工程A.SL"), package);

    ASSERT_TRUE(SaveProject(Input()));
    const std::set<std::string> files = {"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr",
                                         "Config.ini"};
    EXPECT_EQ(EntriesOf(g_TempDir), files);
    EXPECT_TRUE(Unpacked() == WorkingFiles(files));
    EXPECT_EQ(ReadBytes(g_TempDir + "ATemp.zb"), notes_.first);
  }
}

TEST_F(ProjectSaveTest, ProgressWindowShowsTheStepsWithUserInputExcluded) {
  // An optional tells "never sampled" from "sampled as false". If no event pump ran, it stays
  // empty and the comparison with false below fails.
  std::optional<bool> animated;
  ui_.OnProcessEvents(1, [&] { animated = ui_.Progress().IsOpen() && ui_.Progress().Animated(); });
  ASSERT_TRUE(SaveProject(Input()));
  const std::vector<Call> shown = ui_.CallsOf(Call::kShowProgress);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "正在保存工程...");
  EXPECT_EQ(shown[0].number, 27);
  EXPECT_EQ(animated, false);

  // Each text, then one step; then the one close.
  std::vector<std::string> texts;
  const std::vector<Call>& calls = ui_.Calls();
  // Between a text and its step there may be any number of event pumps, which are skipped. The
  // bound is asserted before calls[next] is read, because a text at the very end of the record
  // would have no step after it.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind != Call::kSetProgressText) continue;
    texts.push_back(calls[i].text);
    std::size_t next = i + 1;
    while (next < calls.size() && calls[next].kind == Call::kProcessEvents) ++next;
    ASSERT_LT(next, calls.size());
    EXPECT_EQ(calls[next].kind, Call::kStepProgress) << calls[i].text;
    EXPECT_EQ(calls[next].number, 1);
  }
  EXPECT_EQ(texts, kProgressTexts);
  EXPECT_EQ(ui_.CallsOf(Call::kCloseProgress).size(), 1u);
  EXPECT_FALSE(ui_.Progress().IsOpen());
  for (const Call& pump : ui_.CallsOf(Call::kProcessEvents))
    EXPECT_EQ(pump.eventMode, EventMode::kExcludeUserInput);
  // The restriction on user input must end with the save, or the program would go on ignoring the
  // user.
  EXPECT_EQ(CurrentEventMode(), EventMode::kAll);
}

TEST_F(ProjectSaveTest, ASaveReachedFromAnEventPumpOfAnotherIsRefused) {
  std::optional<bool> nested;
  ui_.OnProcessEvents(3, [&] {
    EXPECT_TRUE(SaveUnderWay());
    nested = SaveProject(Input());
  });
  ASSERT_TRUE(SaveProject(Input()));
  EXPECT_EQ(nested, false);
  EXPECT_EQ(ui_.CallsOf(Call::kShowProgress).size(), 1u);
  EXPECT_TRUE(ui_.Messages().empty());
  EXPECT_FALSE(SaveUnderWay());
}

// ---- Refusals before anything is written -----------------------------------------------

struct RefusalCase {
  const char* name;
  bool tenderSide;
  // Basic-information rows: 名称, 必填项, 内容.
  std::vector<std::array<const char*, 3>> rows;
  // The two flags are what the commitEdits and storeGrids callbacks return in the test; false from
  // either one refuses the save without a message.
  bool commitTakes = true;
  bool storeTakes = true;
  const char* message;  // nullptr: none
};

TEST_F(ProjectSaveTest, RefusalsWriteNothingAndShowNoProgress) {
  // Spaces and tabs alone count as blank. In the bid case the empty row marked 招标 comes first and
  // is passed over, since that side must fill only the rows marked 投标. The last two cases have no
  // rows, so nothing but the refusing callback can stop the save.
  const RefusalCase cases[] = {
      {"tender, 招标 row blank", true, {{"工程名称", "招标", "工程A"}, {"招标人", "招标", "  "}},
       true, true, "必须填写[招标人]！"},
      {"tender, first failing row named", true, {{"招标人", "招标", ""}, {"工程地点", "招标", ""}},
       true, true, "必须填写[招标人]！"},
      {"bid, 投标 row empty", false, {{"招标人", "招标", ""}, {"投标人名称", "投标", "\t "}},
       true, true, "必须填写[投标人名称]！"},
      {"an editor's text refused", true, {}, false, true, nullptr},
      {"a grid's cell refused", true, {}, true, false, nullptr},
  };
  ASSERT_TRUE(SaveProject(Input()));  // every file exists
  fs::create_directories(app_ / "招标文件");
  WriteBytes(app_ / "招标文件/工程A.SL", "an earlier package");
  // With files on disk and different contents waiting, a write made before the refusal would show
  // up in the snapshot.
  ChangeEverything();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.ClearCalls();
    g_SetInfo->MakSide = c.tenderSide ? 1 : 0;
    std::unique_ptr<GridModel> jbxx = MakeGridModel("DataViewjbxx");
    jbxx->InsertRows(0, static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const int row = static_cast<int>(r);
      jbxx->SetCellText(row, jbxx->FindColumnByName("CxTLCName"), c.rows[r][0]);
      jbxx->SetCellText(row, jbxx->FindColumnByName("CxTLCBtx"), c.rows[r][1]);
      jbxx->SetCellText(row, jbxx->FindColumnByName("CxTLCContent"), c.rows[r][2]);
    }
    std::vector<std::string> order;
    ProjectSaveInput in = Input();
    in.basicInfo = jbxx.get();
    in.commitEdits = [&] { order.push_back("commit"); return c.commitTakes; };
    in.storeGrids = [&] { order.push_back("store"); return c.storeTakes; };
    const auto before = Snapshot(app_.path());
    // A file rewritten with the same bytes would pass the snapshot, so the modification times are
    // compared too, down to the nanosecond.
    std::map<std::string, struct timespec> mtimes;
    for (const std::string& name : EntriesOf(g_TempDir)) {
      struct stat st {};
      ::stat((g_TempDir + name).c_str(), &st);
      mtimes[name] = st.st_mtim;
    }

    EXPECT_FALSE(SaveProject(in));
    ExpectSame(Snapshot(app_.path()), before);
    for (const auto& [name, t] : mtimes) {
      struct stat st {};
      ::stat((g_TempDir + name).c_str(), &st);
      EXPECT_TRUE(st.st_mtim.tv_sec == t.tv_sec && st.st_mtim.tv_nsec == t.tv_nsec) << name;
    }
    EXPECT_TRUE(ui_.CallsOf(Call::kShowProgress).empty());
    EXPECT_EQ(ui_.Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (c.message) {
      EXPECT_EQ(ui_.CallsOf(Call::kMessage)[0].caption, "提示");
      EXPECT_EQ(order, (std::vector<std::string>{"commit"}));  // checked after the commit, before the store
    }
  }
  // Rows the side need not fill, and a blank-free text, let the save through.
  g_SetInfo->MakSide = 1;
  std::unique_ptr<GridModel> jbxx = MakeGridModel("DataViewjbxx");
  jbxx->InsertRows(0, 2);
  jbxx->SetCellText(0, jbxx->FindColumnByName("CxTLCBtx"), "投标");
  jbxx->SetCellText(1, jbxx->FindColumnByName("CxTLCBtx"), "招标");
  jbxx->SetCellText(1, jbxx->FindColumnByName("CxTLCContent"), " 工程A ");
  ProjectSaveInput in = Input();
  in.basicInfo = jbxx.get();
  ui_.ClearCalls();
  EXPECT_TRUE(SaveProject(in));
  EXPECT_TRUE(ui_.Messages().empty());
}

// ---- Failures: everything as it was ----------------------------------------------------

struct FaultCase {
  const char* name;
  // Sets the fault up before the save (folders in the way, permissions); may be empty.
  std::function<void()> plant;
  // The file of the working folder whose write fails after `writeFailAfter` bytes
  // (SetAtomicWriteFailAfter from right before it is written); empty: none.
  std::string atFile;
  // Counted from the moment the hook sees atFile: 0 fails at the first byte, 1000 lets the first
  // 1000 bytes through. It is not used while atFile is empty.
  std::size_t writeFailAfter = 0;
  std::optional<std::uint64_t> zipFailAfter;  // SetZipFileFailAfter
  bool permissionsBind = false;               // run the save with file permissions binding root too
  const char* message;
  const char* causeHas;  // a part of the cause the log line gives
  // Takes the fault away again; may be empty.
  std::function<void()> clear;
};

// A folder with a file in it at `path`, in place of what was there.
void FolderInPlace(const std::string& path) {
  // The file inside keeps the folder from being empty, so it cannot be replaced by a rename or
  // removed by a plain rmdir. It also lets the snapshot show whether a failed save touched the
  // folder's contents.
  fs::remove_all(path);
  fs::create_directories(path);
  WriteBytes(path + "/inside", "kept");
}

// Builds the list on each call because the paths depend on globals that SetUp fills in; a constant
// at file level would be built before they are set.
std::vector<FaultCase> FaultCases() {
  const char* kFile = "文件正在保存，请稍候";
  const char* kPack = "压缩文件失败";
  // The expected message depends on the stage: kFile when a file of the working folder cannot be
  // written, kPack when the package cannot. In the case with the missing folder, the save makes
  // the folder before packing fails, so the rollback has to remove it again to match the snapshot.
  std::vector<FaultCase> cases = {
      {"TablesWriteFails", {}, "ATemp.dat", 100, {}, false, kFile, "ATemp.dat", {}},
      {"TenderNotesWriteFails", {}, "ATemp.zb", 0, {}, false, kFile, "ATemp.zb", {}},
      {"BidNotesWriteFails", {}, "ATemp.tb", 1000, {}, false, kFile, "ATemp.tb", {}},
      {"FeesWriteFails", {}, "FLSZ.ini", 0, {}, false, kFile, "FLSZ.ini", {}},
      {"AttributesWriteFails", {}, "ATemp.arr", 0, {}, false, kFile, "ATemp.arr", {}},
      {"ConfigCopyWriteFails", {}, "Config.ini", 1000, {}, false, kFile, "Config.ini", {}},
      {"PackWriteFails", {}, "", 0, 100, false, kPack, "ATemp.vip", {}},
      {"WorkingFolderReadOnly", [] { ::chmod(g_TempDir.c_str(), 0555); }, "", 0, {}, true, kFile,
       "Permission denied", [] { ::chmod(g_TempDir.c_str(), 0755); }},
      {"ProjectFolderReadOnly", [] { ::chmod(g_ProjectDir.c_str(), 0555); }, "", 0, {}, true, kPack,
       "ATemp.vip", [] { ::chmod(g_ProjectDir.c_str(), 0755); }},
      {"WorkingFolderMissingAndPackFails", [] { fs::remove_all(g_TempDir); }, "", 0, 100, false, kPack,
       "ATemp.vip", {}},
  };
  for (const char* target : {"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr", "Config.ini"}) {
    // The lambdas run long after this loop has ended, so they capture the path by value; a
    // reference would dangle.
    const std::string path = g_TempDir + target;
    cases.push_back({"FolderInPlaceOf", [path] { FolderInPlace(path); }, "", 0, {}, false, kFile, target,
                     [path] { fs::remove_all(path); }});
  }
  const std::string package = g_ProjectDir + "ATemp.vip";
  cases.push_back({"FolderInPlaceOf", [package] { FolderInPlace(package); }, "", 0, {}, false, kPack,
                   "ATemp.vip", [package] { fs::remove_all(package); }});
  return cases;
}

// Each fault with and without an earlier save (so that files are replaced, or made), with
// backups by hard link and by copy.
class ProjectSaveFaultTest : public ProjectSaveTest,
                             public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(ProjectSaveFaultTest, AFailedSaveLeavesEveryFileAsItWasAndTheNextSaveWorks) {
  const auto [savedBefore, copies] = GetParam();
  testing::SetBackupLinksFail(copies);
  if (savedBefore) {
    ASSERT_TRUE(SaveProject(Input()));
    fs::create_directories(app_ / "招标文件");
    WriteBytes(app_ / "招标文件/工程A.SL", ReadBytes(g_ProjectDir + "ATemp.vip"));
  }
  ChangeEverything();  // the failing save would change every file

  for (const FaultCase& c : FaultCases()) {
    // The expected cause is named as such: a failure of another kind in a case whose cause
    // is "Permission denied" (a full disk) must not read as a permission fault.
    SCOPED_TRACE(std::string("case ") + c.name + ", whose log line is to name \"" + c.causeHas + "\"");
    // The successful save at the end of each case leaves a full set of files, so the first-save
    // variants must clear them before the next case or they would test replacing files instead of
    // making them.
    if (!savedBefore) ResetProject();
    if (c.plant) c.plant();
    ui_.ClearCalls();
    // Arming the limit only when the save reaches atFile lets the files before it be written
    // normally, so there is something to roll back. The hook refers to c and is therefore cleared
    // before the loop moves on.
    testing::SetAfterKeep([&c](std::string_view name) {
      if (name == c.atFile) testing::SetAtomicWriteFailAfter(c.writeFailAfter);
    });
    testing::SetZipFileFailAfter(c.zipFailAfter);
    // Taken after the fault is planted, so the planted folder or the changed permissions belong to
    // the state that must survive.
    const auto before = Snapshot(app_.path());

    bool saved = true;
    {
      // The inner block ends the restriction right after the save. The snapshot, the clean-up and
      // the next save then run with the rights the test started with.
      std::optional<PermissionsBind> bind;
      if (c.permissionsBind) bind.emplace();
      saved = SaveProject(Input());
    }
    testing::SetAfterKeep({});
    testing::SetAtomicWriteFailAfter(std::nullopt);
    testing::SetZipFileFailAfter(std::nullopt);

    EXPECT_FALSE(saved);
    ExpectSame(Snapshot(app_.path()), before);
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{c.message});
    const std::string log = LastLogLine();
    EXPECT_NE(log.find("  : 保存工程失败："), std::string::npos) << log;
    EXPECT_NE(log.find(c.causeHas), std::string::npos) << log;
    // The progress window opened once and closed once, before the message.
    std::vector<Call::Kind> kinds;
    for (const Call& call : ui_.Calls())
      if (call.kind == Call::kShowProgress || call.kind == Call::kCloseProgress || call.kind == Call::kMessage)
        kinds.push_back(call.kind);
    EXPECT_EQ(kinds, (std::vector<Call::Kind>{Call::kShowProgress, Call::kCloseProgress, Call::kMessage}));
    for (const Call& message : ui_.CallsOf(Call::kMessage)) EXPECT_EQ(message.caption, "提示");

    if (c.clear) c.clear();
    ui_.ClearCalls();
    ASSERT_TRUE(SaveProject(Input()));
    EXPECT_TRUE(ui_.Messages().empty());
    const std::set<std::string> files = {"ATemp.dat", "ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr",
                                         "Config.ini"};
    // The exact set of names proves that neither a backup nor a temporary file of the failed
    // attempt is left behind.
    EXPECT_EQ(EntriesOf(g_TempDir), files);
    EXPECT_TRUE(Unpacked() == WorkingFiles(files));
    // The good save has just stored the current texts, so they are changed again; otherwise the
    // next failing save would write equal bytes and a missing rollback could go unseen.
    ChangeEverything();
  }
}

// Two booleans combine to four runs, each going through all the fault cases. The parameters (true,
// false) give the name "SavedBeforeBackupLinks"; the names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(All, ProjectSaveFaultTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "SavedBefore" : "FirstSave") +
                                  (std::get<1>(info.param) ? "BackupCopies" : "BackupLinks");
                         });

TEST_F(ProjectSaveTest, OtherErrorsPassOnAfterTheRollback) {
  ASSERT_TRUE(SaveProject(Input()));
  ChangeEverything();
  const auto before = Snapshot(app_.path());
  ui_.ClearCalls();
  ProjectSaveInput in = Input();
  // An exception of this type passes through SaveProject to the caller. The files must still be
  // put back, the window closed, the under-way flag cleared and the event mode restored, but no
  // message is shown. The Error thrown further down is caught instead and turned into false, a
  // message and a log line.
  in.attributes = []() -> std::string { throw std::runtime_error("a fault of the program"); };
  EXPECT_THROW(SaveProject(in), std::runtime_error);
  ExpectSame(Snapshot(app_.path()), before);
  EXPECT_EQ(ui_.CallsOf(Call::kCloseProgress).size(), 1u);
  EXPECT_TRUE(ui_.Messages().empty());
  EXPECT_FALSE(SaveUnderWay());
  EXPECT_EQ(CurrentEventMode(), EventMode::kAll);

  // The random source's error is the file layer's kind: the message and the log line.
  in.attributes = []() -> std::string { throw Error("无法生成随机数：测试"); };
  ui_.ClearCalls();
  EXPECT_FALSE(SaveProject(in));
  ExpectSame(Snapshot(app_.path()), before);
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"文件正在保存，请稍候"});
  EXPECT_NE(LastLogLine().find("  : 保存工程失败：无法生成随机数：测试"), std::string::npos);
}

// ---- The package's final name ------------------------------------------------------------

TEST_F(ProjectSaveTest, CopyPackageToMakesTheFolderReplacesTheTargetAndDeletesThePackage) {
  ASSERT_TRUE(SaveProject(Input()));
  const std::string package = g_ProjectDir + "ATemp.vip";
  const std::string bytes = ReadBytes(package);
  const std::string target = g_AppPath + "招标文件/工程A.SL";
  ASSERT_TRUE(CopyPackageTo(package, target));
  EXPECT_EQ(ReadBytes(target), bytes);
  EXPECT_FALSE(testsupport::Exists(package));
  // The exact set also shows that no temporary file of the copy stays beside the target.
  EXPECT_EQ(EntriesOf(g_AppPath + "招标文件/"), std::set<std::string>{"工程A.SL"});

  ChangeEverything();
  ASSERT_TRUE(SaveProject(Input()));
  const std::string second = ReadBytes(package);
  // If both packages had the same bytes, the comparison after the second copy could not tell a
  // replaced target from an untouched one.
  ASSERT_NE(second, bytes);
  ASSERT_TRUE(CopyPackageTo(package, target));
  EXPECT_EQ(ReadBytes(target), second);
  EXPECT_TRUE(ui_.Messages().empty());

  // A package that cannot be deleted stays: the target holds the project all the same.
  ChangeEverything();
  ASSERT_TRUE(SaveProject(Input()));
  // Deleting a file needs write permission on its folder, not on the file. The project folder is
  // therefore made read-only, while the target's folder stays writable and the copy itself can
  // succeed.
  const std::string third = ReadBytes(package);
  ::chmod(g_ProjectDir.c_str(), 0555);
  bool copied = false;
  {
    PermissionsBind bind;
    copied = CopyPackageTo(package, target);
  }
  ::chmod(g_ProjectDir.c_str(), 0755);
  EXPECT_TRUE(copied);
  EXPECT_EQ(ReadBytes(target), third);
  EXPECT_EQ(ReadBytes(package), third);
  EXPECT_TRUE(ui_.Messages().empty());
}

struct CopyFaultCase {
  const char* name;
  std::function<std::string()> plant;  // returns the target
  bool permissionsBind;
  const char* reasonHas;
};

TEST_F(ProjectSaveTest, AFailedCopyLeavesBothFilesAndSaysWhy) {
  // Each plant function sets its fault up and returns the target to copy to. The faults cover the
  // steps of the copy: making the folder, replacing the target, writing into the folder and
  // reading the package.
  const CopyFaultCase cases[] = {
      {"a file where the folder should be",
       [] { WriteBytes(g_AppPath + "投标文件", "a file"); return g_AppPath + "投标文件/工程A.SL"; },
       false, "无法创建文件夹“"},
      {"a folder in place of the target",
       [] { FolderInPlace(g_AppPath + "招标文件/工程A.SL"); return g_AppPath + "招标文件/工程A.SL"; },
       false, "Is a directory"},
      {"a read-only folder",
       [] {
         fs::create_directories(g_AppPath + "只读/");
         WriteBytes(g_AppPath + "只读/工程A.SL", "an earlier package");
         ::chmod((g_AppPath + "只读").c_str(), 0555);
         return g_AppPath + "只读/工程A.SL";
       },
       true, "Permission denied"},
      {"no package", [] {
         fs::remove(g_ProjectDir + "ATemp.vip");
         return g_AppPath + "招标文件/工程A.SL";
       }, false, "ATemp.vip"},
  };
  for (const CopyFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh package is made for each case, before the fault is planted, so that a failure comes
    // from the planted fault and not from a missing package; the last case then deletes the
    // package on purpose.
    ASSERT_TRUE(SaveProject(Input()));
    const std::string target = c.plant();
    const auto before = Snapshot(app_.path());
    ui_.ClearCalls();
    bool copied = true;
    {
      std::optional<PermissionsBind> bind;
      if (c.permissionsBind) bind.emplace();
      copied = CopyPackageTo(g_ProjectDir + "ATemp.vip", target);
    }
    EXPECT_FALSE(copied);
    ExpectSame(Snapshot(app_.path()), before);
    const std::vector<std::string> messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The message has to name the full target path before the reason. The prefix is compared
    // exactly, while of the reason only a characteristic part is looked for.
    const std::string prefix = "无法保存工程文件“" + target + "”：";
    EXPECT_EQ(messages[0].substr(0, prefix.size()), prefix);
    EXPECT_NE(messages[0].find(c.reasonHas), std::string::npos) << messages[0];
    EXPECT_EQ(ui_.CallsOf(Call::kMessage)[0].caption, "提示");
  }
}

}  // namespace
}  // namespace morvex
