// The built program and its program folder: morvex started in a scratch copy of its
// folder keeps running and a second start ends at once, and the settings files are the
// GBK forms of their sources.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "tests/app/scratch_program.h"

namespace morvex {
namespace {

const QString kProgramDir = QStringLiteral(MORVEX_PROGRAM_DIR);
const QString kResourcesDir = QStringLiteral(MORVEX_SOURCE_DIR "resources/");

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// A start of the scratch program folder's morvex, offscreen, with the private runtime
// folder.
void Start(QProcess& morvex, const testsupport::ScratchProgram& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(program.Runtime()));
  morvex.setProcessEnvironment(env);
  morvex.setProcessChannelMode(QProcess::MergedChannels);
  morvex.start(QString::fromStdString(program.Program()), {});
  ASSERT_TRUE(morvex.waitForStarted(-1)) << morvex.errorString().toStdString();
}

// Waits until the program holds its single-instance lock: false when it ended first.
bool WaitUntilItHoldsTheLock(QProcess& morvex, const testsupport::ScratchProgram& program) {
  while (!program.LockHeld()) {
    // A short wait that ends early when the program ends.
    if (morvex.state() != QProcess::Running || morvex.waitForFinished(20)) return false;
  }
  return true;
}

void Stop(QProcess& morvex) {
  morvex.kill();
  morvex.waitForFinished(-1);
}

TEST(ProgramTest, ASecondStartEndsAtOnceWhileTheFirstKeepsRunning) {
  testsupport::ScratchProgram program;
  QProcess first;
  Start(first, program);
  ASSERT_TRUE(WaitUntilItHoldsTheLock(first, program))
      << "morvex ended with " << first.exitCode() << ":\n" << first.readAll().toStdString();
  // The second start must not reach the end of a main window, which empties "我的工程/".
  // The first takes its lock before it makes that folder, so the folder may not be there
  // yet: it is made here (making it again is no change to the first).
  const std::string marker = program.Folder() + "我的工程/marker";
  std::filesystem::create_directories(program.Folder() + "我的工程");
  testsupport::WriteBytes(marker, "x");

  QProcess second;
  Start(second, program);
  ASSERT_TRUE(second.waitForFinished(-1));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAll().toStdString(), "");
  EXPECT_TRUE(testsupport::Exists(marker));
  EXPECT_EQ(first.state(), QProcess::Running) << first.readAll().toStdString();
  EXPECT_TRUE(program.LockHeld());

  // Killed, the first leaves its lock file behind; a new start runs as the only one.
  Stop(first);
  ASSERT_TRUE(testsupport::Exists(program.LockFile()));
  EXPECT_FALSE(program.LockHeld());
  QProcess third;
  Start(third, program);
  EXPECT_TRUE(WaitUntilItHoldsTheLock(third, program))
      << "morvex ended with " << third.exitCode() << ":\n" << third.readAll().toStdString();
  EXPECT_EQ(third.state(), QProcess::Running);
  Stop(third);
}

// Every .ini source, relative to resources/.
QStringList IniSources() {
  QStringList files;
  QDirIterator it(kResourcesDir, {"*.ini"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = QDir(kResourcesDir).relativeFilePath(it.next());
    // setinfo/ holds the sources of the setup archive, not files of the program folder.
    if (!rel.startsWith("setinfo/")) files << rel;
  }
  return files;
}

TEST(ProgramFolderTest, EachIniFileIsTheGbkFormOfItsSource) {
  const QStringList files = IniSources();
  for (const char* expected : {"Config.ini", "Setting.ini", "Version.ini"})
    EXPECT_TRUE(files.contains(expected)) << expected;
  for (const QString& rel : files) {
    SCOPED_TRACE(rel.toStdString());
    QProcess iconv;
    iconv.start("iconv", {"-f", "GBK", "-t", "UTF-8", kProgramDir + rel});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
    const QByteArray source = ReadAll(kResourcesDir + rel);
    EXPECT_EQ(iconv.readAllStandardOutput(), source);
    // Chinese text really is written in GBK, not copied as UTF-8.
    const bool ascii = std::all_of(source.begin(), source.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
      EXPECT_NE(ReadAll(kProgramDir + rel), source);
    }
  }
}

TEST(ProgramFolderTest, SettingIniHoldsTheKeysWithALeadingBlank) {
  const QList<QByteArray> lines = ReadAll(kProgramDir + "Setting.ini").split('\n');
  auto holds = [&](const QByteArray& wanted) {
    for (QByteArray line : lines) {
      if (line.endsWith('\r')) line.chop(1);
      if (line == wanted) return true;
    }
    return false;
  };
  EXPECT_TRUE(holds(" g_IsImportQTXMQuantities=0"));
  EXPECT_TRUE(holds(" IsDealDJZC=0"));
}

TEST(ProgramFolderTest, ConfigAndSettingHoldTheStartUpDefaults) {
  const std::string dir = MORVEX_PROGRAM_DIR;
  IniFile config(dir + "Config.ini");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } config_keys[] = {
      {"MoBan", "Type", "1"},         {"Other", "MustFix", "1"},     {"Other", "IsOutPDF", "0"},
      {"Other", "WaterFontSize", "20"}, {"Other", "WaterCount", "9"}, {"Other", "CalAngle", "0"},
      {"Other", "PDFConfig", "0"},    {"Other", "TimeOut", "10000"},
  };
  for (const auto& k : config_keys)
    EXPECT_EQ(config.ReadString(k.section, k.key, "(missing)"), k.value) << k.key;

  IniFile setting(dir + "Setting.ini");
  for (const char* key : {"IsImportQDUnitPrice", "HDOnly", " g_IsImportQTXMQuantities", " IsDealDJZC"})
    EXPECT_EQ(setting.ReadString("Set", key, "(missing)"), "0") << key;

  InitGlobals(dir);
  LoadIniSettings();
  EXPECT_EQ(g_SetInfo->MoBanType, "1");
  EXPECT_TRUE(g_MustFix);  // a file handed out is a checked file
  EXPECT_FALSE(g_IsOutPDF || g_CalAngle || g_IsImportQDUnitPrice || g_HDOnly ||
               g_IsImportQTXMQuantities || g_IsDealDJZC);
  EXPECT_EQ(g_WaterFontSize, 20);
  EXPECT_EQ(g_WaterCount, 9);
  EXPECT_EQ(g_PDFConfig, 0);
  EXPECT_EQ(g_TimeOut, 10000);
}

TEST(ProgramFolderTest, VersionIniHoldsEveryTitleKey) {
  IniFile version(std::string(MORVEX_PROGRAM_DIR) + "Version.ini");
  for (const char* key : {"ZBTitle", "TBTitle", "AreaName", "AreaNo", "VersionNo"})
    EXPECT_FALSE(version.ReadString("SoftVersion", key, "").empty()) << key;
  EXPECT_EQ(version.ReadString("SoftVersion", "ZBTitle", ""), "水利工程量清单招标系统");
}

TEST(ProgramFolderTest, FontAliasFileIsCopiedByteForByte) {
  EXPECT_EQ(ReadAll(kProgramDir + "fonts/morvex-fonts.conf"),
            ReadAll(kResourcesDir + "fonts/morvex-fonts.conf"));
}

}  // namespace
}  // namespace morvex
