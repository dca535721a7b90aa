// The virtual printer over its spool folder, with an observer and an injected clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "pdfops/log.h"
#include "pdfops/printer.h"
#include "pdfops/utf.h"
#include "shared/print_spool.h"

namespace morvex::pdfops {
namespace {


// Records events as letters: S StartDoc, P StartPage, E EndPage, D EndDoc,
// V DocumentSaved, N DocumentSent, and "*" for the post-apply call.
class Recorder : public PrinterObserver {
 public:
  // The enumerator's value indexes the string: 0 logs "?" and 1 to 6 log S, P, E, D, V and N.
  // Reordering the enumerators changes the letters that every expected log relies on.
  void OnEvent(PrinterEvent event) override { log += "?SPEDVN"[static_cast<int>(event)]; }
  void OnPostApply() override { log += '*'; }
  std::string log;
};

// Runs the call and returns the text of the std::exception it throws, or "" when it returns
// normally. An exception of another type passes through and fails the test.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class PrinterTest : public ::testing::Test {
 protected:
  // Init is left to each test, because several of them check the printer before it or prepare the
  // spool folder first.
  void SetUp() override {
    SetLogFolder(dir / "log/");
    spool = dir / "PrintSpool/";
    printer.SetObserver(&recorder);
    printer.SetDoneCallback([this](const std::u16string& name) { done.push_back(name); });
  }
  // The log folder is shared by the whole process, so it is reset before the next test gets its
  // own temporary folder.
  void TearDown() override { SetLogFolder(""); }

  // Publishes a job of `pages` pages as the print path does; returns its bytes.
  std::string PublishJob(const std::string& name, int pages) {
    std::vector<std::string> texts;
    // Page i holds the text "J" plus one digit, J1, J2 and so on, so `pages` must stay at 9 or
    // below.
    for (int i = 1; i <= pages; ++i) texts.push_back("J" + std::string(1, char('0' + i)));
    std::string part = spool + name + ".part";
    test::WriteTextPdf(part, texts);
    // The rename within one folder makes the job appear under its final name only once it is
    // complete.
    EXPECT_EQ(::rename(part.c_str(), (spool + name).c_str()), 0);
    // The bytes are read now because a later CheckBusy moves or deletes the spool file.
    return ReadBytes(spool + name);
  }

  std::vector<std::string> SpoolFiles() {
    // With -A, names that start with a dot are listed too, so a hidden leftover would also fail a
    // test that expects an empty spool.
    CommandResult r = RunShell("ls -A " + ShellQuote(spool), StandardError::kDropped);
    std::vector<std::string> files;
    for (std::size_t at = 0, end; (end = r.output.find('\n', at)) != std::string::npos;
         at = end + 1)
      files.push_back(r.output.substr(at, end - at));
    return files;
  }

  // Declared first because the initializer of `printer` uses it; members are built in this order
  // and destroyed in reverse.
  TempDir dir;
  std::string spool;
  std::uint32_t now = 1000;
  // The clock reads `now` at each call, so a test moves time by assigning to it.
  VirtualPrinter printer{dir / "PrintSpool/", [this] { return now; }};
  Recorder recorder;
  std::vector<std::u16string> done;
};

TEST_F(PrinterTest, Start) {
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_EQ(printer.Name(), "");
  printer.Init();
  EXPECT_EQ(printer.Name(), "Pelorin PDF Printer");
  struct stat st {};
  ASSERT_EQ(::stat(spool.c_str(), &st), 0);
  // The mask drops the file type bits; what remains must give access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(printer.CheckBusy());
  // A second Init changes nothing and leaves new spool files alone.
  WriteBytes(spool + "job-9-9.pdf.part", "partial");
  printer.Init();
  EXPECT_EQ(SpoolFiles(), (std::vector<std::string>{"job-9-9.pdf.part"}));
  EXPECT_EQ(recorder.log, "");
}

TEST_F(PrinterTest, BusyAndASecondTask) {
  printer.Init();
  std::string out = dir / "out.pdf";
  WriteBytes(out, "an older file");
  printer.AddTask(out);
  EXPECT_FALSE(Exists(out));  // deleted when the options are applied
  EXPECT_TRUE(printer.CheckBusy());
  // A task is still waiting, so the second one is refused and the first keeps its file, as the
  // next check shows.
  EXPECT_EQ(Message([&] { printer.AddTask(dir / "other.pdf"); }), "Assertion failure");
  EXPECT_EQ(printer.TaskFile(), out);
  ASSERT_EQ(printer.Options().size(), 7u);
  EXPECT_EQ(printer.Options()[0], (std::pair<std::string, std::string>{"Save.RunApp", "false"}));
  EXPECT_EQ(printer.Options()[1], (std::pair<std::string, std::string>{"Save.File", out}));
  EXPECT_EQ(printer.Options()[4], (std::pair<std::string, std::string>{"Save.WhenExists", "Overwrite"}));
  EXPECT_EQ(printer.Options()[6], (std::pair<std::string, std::string>{"Fonts.EmbedAll", "true"}));
}

TEST_F(PrinterTest, Delivery) {
  printer.Init();
  // The Chinese folder name shows that the path survives both the save itself and the conversion
  // to UTF-16 for the callback.
  std::string out = dir / "报表/out.pdf";
  ASSERT_EQ(::mkdir((dir / "报表").c_str(), 0755), 0);
  printer.AddTask(out);
  const std::string job = PublishJob("job-1-1.pdf", 3);
  EXPECT_FALSE(printer.CheckBusy());
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], Utf8ToUtf16(out));
  EXPECT_EQ(ReadBytes(out), job);
  EXPECT_TRUE(SpoolFiles().empty());
  // Three pages give "S*", then "PE" three times, then "DVN": the post-apply call comes right
  // after StartDoc, and the file is saved before it is sent.
  EXPECT_EQ(recorder.log, "S*PEPEPEDVN");
  // The next job of the same task is not delivered again.
  printer.CheckBusy();
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(PrinterTest, TheCallbackMayCallThePrinterAgain) {
  printer.Init();
  std::string out = dir / "out.pdf";
  // Starts as false, so the check below passes only if the inner CheckBusy really ran and returned
  // true.
  bool busyInside = false;
  printer.SetDoneCallback([&](const std::u16string& name) {
    done.push_back(name);
    busyInside = printer.CheckBusy();  // no second delivery from inside the first
  });
  printer.AddTask(out);
  PublishJob("job-1-1.pdf", 1);
  PublishJob("job-1-2.pdf", 1);
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_TRUE(busyInside);
  EXPECT_EQ(done.size(), 1u);
  // The second job is still in the spool: neither the inner call nor the rest of the outer one
  // took it.
  EXPECT_EQ(SpoolFiles(), (std::vector<std::string>{"job-1-2.pdf"}));
}

TEST_F(PrinterTest, TimeOutAcrossTheWrap) {
  printer.Init();
  // The second start lies 256 ticks before the 32-bit clock wraps. Adding 600000 gives 599744,
  // smaller than the start, yet the unsigned difference is still 600000.
  for (std::uint32_t start : {1000u, 0xFFFFFF00u}) {
    now = start;
    printer.AddTask(dir / "out.pdf");
    // Exactly 600000 ticks is still within the limit; one more tick ends the task.
    now = start + 600000u;
    EXPECT_TRUE(printer.CheckBusy()) << start;
    now = start + 600001u;
    EXPECT_FALSE(printer.CheckBusy()) << start;
  }
  // A timed-out task no longer blocks AddTask, and the new one counts from the present time.
  printer.AddTask(dir / "again.pdf");
  EXPECT_TRUE(printer.CheckBusy());
}

TEST_F(PrinterTest, SavedWithoutCallbackStillEndsTheTask) {
  // Replaces the callback that SetUp installed.
  printer.SetDoneCallback(nullptr);
  printer.Init();
  printer.AddTask(dir / "out.pdf");
  PublishJob("job-1-1.pdf", 1);
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_TRUE(Exists(dir / "out.pdf"));
}

TEST_F(PrinterTest, StaleJobsAtTheFirstInitAreDeleted) {
  // The folder exists beforehand with wider permissions, so Init has to narrow them to 0700 as
  // well as empty it.
  ASSERT_EQ(::mkdir(spool.c_str(), 0755), 0);
  PublishJob("job-7-1.pdf", 1);
  WriteBytes(spool + "job-7-2.pdf.part", "x");
  printer.Init();
  EXPECT_TRUE(SpoolFiles().empty());
  struct stat st {};
  ASSERT_EQ(::stat(spool.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  printer.AddTask(dir / "out.pdf");
  // Still busy, so no stale job was taken for the new task.
  EXPECT_TRUE(printer.CheckBusy());
  EXPECT_TRUE(done.empty());
}

TEST_F(PrinterTest, AJobWithoutATaskIsDeletedAndLogged) {
  printer.Init();
  PublishJob("job-3-1.pdf", 2);
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_TRUE(SpoolFiles().empty());
  // No task means no events: the job is dropped without the observer hearing of it.
  EXPECT_EQ(recorder.log, "");
  EXPECT_NE(ReadBytes(CurrentLogFile()).find("job-3-1.pdf"), std::string::npos);
}

TEST_F(PrinterTest, ASymlinkedJobIsNeverFollowed) {
  printer.Init();
  std::string secret = dir / "secret.pdf";
  test::WriteTextPdf(secret, {"S"});
  const std::string before = ReadBytes(secret);
  ASSERT_EQ(::symlink(secret.c_str(), (spool + "job-2-1.pdf").c_str()), 0);
  std::string out = dir / "out.pdf";
  printer.AddTask(out);
  // The link does not count as a job, so the task keeps waiting; the link is removed while its
  // target keeps its bytes.
  EXPECT_TRUE(printer.CheckBusy());
  EXPECT_FALSE(Exists(out));
  EXPECT_EQ(ReadBytes(secret), before);
  EXPECT_TRUE(SpoolFiles().empty());
  EXPECT_EQ(recorder.log, "");
}

TEST_F(PrinterTest, JobsAreTakenOldestFirst) {
  printer.Init();
  printer.AddTask(dir / "first.pdf");
  // Number 10 is published before number 9, and also sorts before it as text, so only a comparison
  // by number takes 9 first. The different page counts keep the two files' bytes apart.
  const std::string second = PublishJob("job-5-10.pdf", 2);
  const std::string first = PublishJob("job-5-9.pdf", 1);
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_EQ(ReadBytes(dir / "first.pdf"), first);
  printer.AddTask(dir / "second.pdf");
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_EQ(ReadBytes(dir / "second.pdf"), second);
}

TEST_F(PrinterTest, AJobThatCannotBeSavedEndsTheTaskWithAnError) {
  printer.Init();
  std::string out = dir / "missing-folder/out.pdf";
  printer.AddTask(out);
  PublishJob("job-1-1.pdf", 1);
  std::string message = Message([&] { printer.CheckBusy(); });
  // Finding the prefix at position 0 means the message starts with it; the cause that follows is
  // left open.
  EXPECT_EQ(message.rfind("虚拟打印机保存文件[" + out + "]失败：", 0), 0u) << message;
  // The failure is thrown once; after it the task is over and its job is gone from the spool.
  EXPECT_FALSE(printer.CheckBusy());
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(PrinterTest, ASpoolThatCannotBeMadeLeavesThePrinterUnmade) {
  VirtualPrinter broken(dir / "no/such/folder/PrintSpool/", [this] { return now; });
  std::string cause = Message([&] { broken.Init(); });
  EXPECT_EQ(cause.rfind("创建虚拟打印机的打印目录[", 0), 0u) << cause;
  EXPECT_EQ(broken.Name(), "");
  EXPECT_FALSE(broken.CheckBusy());
  // AddTask repeats the cause that Init failed with, whereas a printer whose Init was never called
  // gives a fixed text instead.
  EXPECT_EQ(Message([&] { broken.AddTask(dir / "out.pdf"); }), "虚拟打印机未初始化：" + cause);
  VirtualPrinter fresh(dir / "PrintSpool2/");
  EXPECT_EQ(Message([&] { fresh.AddTask(dir / "out.pdf"); }),
            "虚拟打印机未初始化：尚未调用InitPrinter");
}

TEST(PrintSpoolTest, NamesAndPublication) {
  struct Case {
    const char* name;
    bool job, part;
  } cases[] = {
      {"job-1-1.pdf", true, false},   {"job-12-345.pdf", true, false},
      {"job-1-1.pdf.part", false, true}, {"job-.pdf", false, false},
      {"jobs.pdf", false, false},     {"job-1-1.PDF", false, false},
      {"x.part", false, true},
  };
  // The job pattern needs both numbers and a lower-case ".pdf", while ".part" is accepted after
  // any stem in the table, even "x".
  for (const Case& c : cases) {
    EXPECT_EQ(spool::IsJobFileName(c.name), c.job) << c.name;
    EXPECT_EQ(spool::IsPartFileName(c.name), c.part) << c.name;
  }
  EXPECT_EQ(spool::JobFileName(12, 3), "job-12-3.pdf");
  EXPECT_EQ(spool::SpoolFolder("/opt/morvex/"), "/opt/morvex/PrintSpool/");

  TempDir dir;
  std::string first = spool::CreateJobPart(dir.path());
  std::string second = spool::CreateJobPart(dir.path());
  EXPECT_NE(first, second);
  EXPECT_TRUE(spool::IsPartFileName(first));
  // Publishing moves the part file to a job name, so the old path must be gone afterwards.
  std::string published = spool::PublishJob(first);
  EXPECT_TRUE(Exists(published));
  EXPECT_FALSE(Exists(first));
  // IsJobFileName takes a bare name, so the folder is cut off after the last slash.
  EXPECT_TRUE(spool::IsJobFileName(published.substr(published.rfind('/') + 1)));
  std::string bytes = spool::PublishJobBytes(dir.path(), "%PDF-1.4\n");
  EXPECT_EQ(ReadBytes(bytes), "%PDF-1.4\n");
  EXPECT_THROW(spool::CreateJobPart(dir / "missing/"), std::exception);
}

}  // namespace
}  // namespace morvex::pdfops
