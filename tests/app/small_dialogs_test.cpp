// The small dialogs under the offscreen platform, answered as a person would: the
// password prompt, the bid-letter choice, the about box and the project attributes
// dialog, with their names, sizes, placement, keys and results.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>
#include <string>

#include "app/ui/form1.h"
#include "app/ui/frm_about_box.h"
#include "app/ui/frm_input.h"
#include "app/ui/frm_prj_attr.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "tests/app/when_modal.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::TempDir;
using testsupport::WhenModal;
using testsupport::WriteBytes;

// The lookup is recursive and the result must have type T; with the default T any widget of that
// name will do. A miss is recorded with EXPECT_NE, since an ASSERT macro cannot be used in a
// function that returns a value. The test therefore carries on with a null pointer.
template <class T = QWidget>
T* Child(const QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The placeholder stands in for a missing label, so the caller's comparison fails with a readable
// text instead of dereferencing null.
std::string Text(const QWidget* window, const char* name) {
  const QLabel* label = Child<QLabel>(window, name);
  return label != nullptr ? label->text().toStdString() : "<none>";
}

// The next widget after `widget` that Tab reaches.
QWidget* NextTabStop(QWidget* widget) {
  // The focus chain is a ring that also holds widgets Tab skips, such as labels. The walk passes
  // over those by focus policy and stops at `widget` itself when nothing else takes Tab, so it
  // always ends.
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

// The centre of the primary screen's available area.
QPoint ScreenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

// True when the centres of `window` and `area` are at most a pixel apart.
bool CentredOn(const QWidget* window, QPoint centre) {
  // The Manhattan length is |dx| + |dy|: an offset of (1,1) gives 2 and passes, (2,1) gives 3 and
  // fails. The slack is needed because QRect::center() rounds to whole pixels when a side has an
  // even length.
  const bool centred = (window->frameGeometry().center() - centre).manhattanLength() <= 2;
  if (!centred) {
    // The numbers go into the failure text, because the caller's EXPECT_TRUE would report only a
    // false value.
    const QRect frame = window->frameGeometry();
    ADD_FAILURE() << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                  << frame.height() << " centre " << centre.x() << "," << centre.y();
  }
  return centred;
}

class SmallDialogsTest : public testsupport::ScriptedUiTest {
 protected:
  // Members are constructed before this body runs, so dir_ already exists here although it is
  // declared below. GoogleTest builds a new fixture object for each test, which gives each one its
  // own folder.
  SmallDialogsTest() { InitGlobals(dir_.path()); }
  TempDir dir_;
};

TEST_F(SmallDialogsTest, ThePasswordPromptReturnsWhatWasTypedOrNothing) {
  // What the dialog showed is copied out while it is open and compared after the prompt has
  // returned, when the dialog itself may no longer exist.
  struct Seen {
    std::string caption, label;
    QSize size;
    bool centred = false;
    std::string shown;
    std::string focusAfterEnter;
  };
  const struct {
    const char* what;
    QString typed;
    const char* finish;  // "btnok", "btncancel", "close" or "esc"
    // An empty string and nullopt are different answers: OK on an empty edit yields "", while
    // leaving in another way yields nullopt even though "ab" was typed.
    std::optional<std::string> result;
  } cases[] = {
      {"OK on an empty edit", "", "btnok", ""},
      {"OK after typing", "ab c", "btnok", "ab c"},
      {"Cancel", "ab", "btncancel", std::nullopt},
      {"the close button", "ab", "close", std::nullopt},
      {"Esc", "ab", "esc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Seen seen;
    // This must be set up before the prompt is called, since that call blocks in its own event
    // loop and the timer fires inside it. The captured `seen` and `c` outlive the object.
    WhenModal<TfrmInput> when([&](TfrmInput* d) {
      seen.caption = d->windowTitle().toStdString();
      seen.label = d->findChild<QLabel*>()->text().toStdString();
      seen.size = d->size();
      seen.centred = CentredOn(d, ScreenCentre());
      QLineEdit* edit = Child<QLineEdit>(d, "edtPsw");
      QTest::keyClicks(edit, c.typed);
      // displayText() gives the characters as drawn, mask included, whereas text() would give the
      // password itself.
      seen.shown = edit->displayText().toStdString();
      // Enter in the edit must only move the focus to the OK button. If it closed the dialog, the
      // Cancel, close and Esc cases would come back with a text.
      QTest::keyClick(edit, Qt::Key_Return);
      if (QWidget* focus = d->focusWidget())
        seen.focusAfterEnter = focus->objectName().toStdString();
      // The conversion to std::string makes this a comparison of characters; == on two const char*
      // would compare addresses.
      if (std::string(c.finish) == "close")
        d->close();
      else if (std::string(c.finish) == "esc")
        QTest::keyClick(d, Qt::Key_Escape);
      else
        QTest::mouseClick(Child<QPushButton>(d, c.finish), Qt::LeftButton);
    });
    EXPECT_EQ(ShowPasswordPrompt({.title = "提示", .label = "请输入密码："}), c.result);
    EXPECT_TRUE(when.Seen());
    EXPECT_EQ(seen.caption, "提示");
    EXPECT_EQ(seen.label, "请输入密码：");
    EXPECT_EQ(seen.size, QSize(214, 91));
    EXPECT_TRUE(seen.centred);
    // One star is expected per typed character, spaces included: "ab c" shows as "****" and the
    // empty edit as "". This also pins the mask character, which Qt otherwise takes from the
    // style.
    EXPECT_EQ(seen.shown, std::string(c.typed.size(), '*'));
    EXPECT_EQ(seen.focusAfterEnter, "btnok");
  }
}

TEST_F(SmallDialogsTest, EnterOnTheFocusedOkOfThePromptConfirms) {
  WhenModal<TfrmInput> when([](TfrmInput* d) {
    QTest::keyClicks(d->Edit(), "pw");
    QTest::keyClick(d->Edit(), Qt::Key_Return);
    // The second Enter goes to whichever widget has the focus after the first one, so the test
    // passes only if that is a button that confirms.
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(ShowPasswordPrompt({}), "pw");
}

class BidLetterTest : public SmallDialogsTest {
 protected:
  // A "Config.ini" with cbbComboBox1 = `entry` and a line that must survive.
  std::string Config(const char* entry) {
    // The initial selection is read from cbbComboBox1, while Stored() reads SetReportTbh, the key
    // the dialog writes. A choice therefore never changes the entry set here.
    const std::string path = dir_ / "Config.ini";
    WriteBytes(path, std::string("[Other]\r\ncbbComboBox1=") + entry + "\r\n;kept\r\n");
    return path;
  }
  // Shows `form` and chooses `entry` (none: keeps the selection), then finishes with
  // btnReport1 or, when `byBorder`, closes the window. Returns the index shown first.
  int Show(TForm1& form, std::optional<int> entry, bool byBorder = false) {
    // -2 is neither a valid index nor the -1 of an empty selection, so it shows that the callback
    // never ran.
    int shown = -2;
    WhenModal<TForm1> when([&](TForm1* d) {
      // The index is read before any new choice is made, so the result tells what the form offered
      // on opening.
      shown = d->ComboBox()->currentIndex();
      if (entry) d->ComboBox()->setCurrentIndex(*entry);
      if (byBorder)
        d->close();
      else
        QTest::mouseClick(Child<QPushButton>(d, "btnReport1"), Qt::LeftButton);
    });
    RunBidLetterDialog(form, &main_);
    EXPECT_TRUE(when.Seen());
    return shown;
  }
  int Stored(const std::string& path) {
    // The default -99 marks a missing key and keeps it apart from a stored -1.
    return IniFile(path).ReadInteger("Other", "SetReportTbh", -99);
  }
  // The tests never show this window; it serves as the parent whose geometry decides where a
  // dialog is placed.
  QMainWindow main_;
};

TEST_F(BidLetterTest, TheFormIsBuiltAsDesigned) {
  TForm1 form(nullptr, Config("0"));
  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_EQ(form.windowTitle().toStdString(), "选择投标函");
  EXPECT_EQ(form.size(), QSize(288, 232));
  EXPECT_FALSE(form.ComboBox()->isEditable());
  // ASSERT ends the test here on a wrong count, before the items are read by index.
  ASSERT_EQ(form.ComboBox()->count(), 2);
  EXPECT_EQ(form.ComboBox()->itemText(0).toStdString(), "投标函1");
  EXPECT_EQ(form.ComboBox()->itemText(1).toStdString(), "投标函2（有质量目标）");
  EXPECT_EQ(Child<QPushButton>(&form, "btnReport1")->text().toStdString(), "确定");
  EXPECT_EQ(Child<QPushButton>(&form, "btn2")->text().toStdString(), "取消");
  // The button is present but disabled, so the way to leave without OK is to close the window, as
  // Show() does with `byBorder`.
  EXPECT_FALSE(Child<QPushButton>(&form, "btn2")->isEnabled());
  EXPECT_EQ(form.findChild<QLabel*>()->text().toStdString(), "请选择投标函：");
}

// The list has two items, so valid entries are 0 and 1. Entry 5 leaves the combo box at index -1,
// and OK stores that index unchanged.
TEST_F(BidLetterTest, AnEntryOutsideTheListSelectsNothingAndOkWritesMinusOne) {
  const std::string config = Config("5");
  TForm1 form(nullptr, config);
  EXPECT_EQ(Show(form, std::nullopt), -1);
  EXPECT_EQ(Stored(config), -1);
}

TEST_F(BidLetterTest, TheChoiceIsStoredAndShownAgainInTheRunButNotByANewForm) {
  // The position is set explicitly so that centring on this window is a definite point: x = (100 +
  // 799) / 2 = 449 and y = (80 + 579) / 2 = 329, rounded down.
  main_.setGeometry(100, 80, 700, 500);
  const std::string config = Config("0");
  TForm1 form(nullptr, config);
  EXPECT_EQ(Show(form, 1), 0);
  EXPECT_TRUE(CentredOn(&form, main_.frameGeometry().center()));
  EXPECT_EQ(Stored(config), 1);
  // The same form object is run twice and keeps its selection of 1 between the runs.
  EXPECT_EQ(Show(form, std::nullopt), 1);
  // A new form reads cbbComboBox1 again, which is still 0, although SetReportTbh now holds 1.
  TForm1 anew(nullptr, config);
  EXPECT_EQ(anew.ComboBox()->currentIndex(), 0);
}

TEST_F(BidLetterTest, ClosingByTheBorderWritesNothing) {
  const std::string config = Config("1");
  const std::string before = ReadBytes(config);
  TForm1 form(nullptr, config);
  // The form opens on entry 1; the choice is changed to 0 before closing, so there is something
  // that could wrongly be written.
  EXPECT_EQ(Show(form, 0, true), 1);
  // Comparing raw bytes also catches a rewrite that keeps the values but alters line ends, order
  // or the comment line.
  EXPECT_EQ(ReadBytes(config), before);
}

TEST_F(BidLetterTest, AFailedWriteShowsItsMessageAndKeepsTheDialogOpen) {
  // A folder where the file should be: the write cannot replace it.
  const std::string config = dir_ / "Config.ini";
  std::filesystem::create_directory(config);
  TForm1 form(nullptr, config);
  bool stillOpen = false;
  // Show() is not used here because it presses OK once and expects the dialog to end, whereas this
  // dialog must survive the click.
  WhenModal<TForm1> when([&](TForm1* d) {
    QTest::mouseClick(Child<QPushButton>(d, "btnReport1"), Qt::LeftButton);
    stillOpen = d->isVisible();
    // The dialog is still running its modal loop after the failed write; without this close the
    // call below would not return.
    d->close();
  });
  RunBidLetterDialog(form, nullptr);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage)[0].caption, "提示");
}

TEST_F(SmallDialogsTest, TheAboutBoxShowsItsTexts) {
  const struct {
    AboutTexts texts;
    // The caption label is expected to be visible only in the case that has a home page address.
    bool captionShown;
  } cases[] = {
      {{"T", "版本： 1.2.3.4", "a", "b", "c", "https://example.org"}, true},
      {{"morvex", "版本： 0.0.0.0", "", "", "", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.sysName);
    TfrmAboutBox box(c.texts, ui);
    // isVisible() is false for any child of a window that has not been shown, so the caption check
    // below depends on this call.
    box.show();
    EXPECT_EQ(box.objectName(), "frmAboutBox");
    EXPECT_EQ(box.windowTitle().toStdString(), "关于");
    EXPECT_EQ(box.size(), QSize(487, 307));
    EXPECT_EQ(Text(&box, "lblSysName"), c.texts.sysName);
    EXPECT_EQ(Text(&box, "lb_ver"), c.texts.version);
    EXPECT_EQ(Text(&box, "lblCompanyName"), c.texts.companyName);
    EXPECT_EQ(Text(&box, "lblLH"), c.texts.lh);
    EXPECT_EQ(Text(&box, "lblHZ"), c.texts.hz);
    EXPECT_EQ(Text(&box, "lblHomePage"), c.texts.homePage);
    EXPECT_EQ(Text(&box, "lblHomePageCaption"), "公司网址：");
    EXPECT_EQ(Child(&box, "lblHomePageCaption")->isVisible(), c.captionShown);
    EXPECT_EQ(Child(&box, "lblHomePage")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Child<QPushButton>(&box, "btn1")->text().toStdString(), "确定");
    EXPECT_EQ(box.Picture()->pixmap().size(), QSize(150, 240));
    // Texts of the settings files are never read as markup.
    for (const char* name : {"lblSysName", "lblCompanyName", "lblLH", "lblHZ", "lblHomePage"})
      EXPECT_EQ(Child<QLabel>(&box, name)->textFormat(), Qt::PlainText) << name;
  }
}

TEST_F(SmallDialogsTest, AClickOnTheHomePageOpensItsAddress) {
  TfrmAboutBox box({.homePage = "https://example.org"}, ui);
  box.show();
  // The click is answered through the scripted `ui`, which records the address, so the test can
  // read it back.
  QTest::mouseClick(Child(&box, "lblHomePage"), Qt::LeftButton);
  const std::vector<ScriptedUi::Call> opened = ui.CallsOf(ScriptedUi::Call::kOpenUrl);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, "https://example.org");

  // The first box's call is dropped so that the last check covers the second box alone: with an
  // empty address a click must cause no call of any kind.
  ui.ClearCalls();
  TfrmAboutBox none({}, ui);
  none.show();
  QTest::mouseClick(Child(&none, "lblHomePage"), Qt::LeftButton);
  EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(SmallDialogsTest, RunAboutBoxTakesTheTitleTheEditionAndTheSettingsAddress) {
  WriteBytes(dir_ / "Setting.ini", "[Set]\r\nHomePageUrl=https://example.org/a\r\n");
  // The text is split at the dollar signs into three labels: the first part goes to
  // lblCompanyName, the second to lblLH and the third to lblHZ.
  g_SetInfo->Other_3 = "甲$乙$丙";
  // The display name belongs to the whole process, so it is saved here and put back after the
  // dialog to keep other tests unaffected.
  const QString oldName = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("标题"));
  AboutTexts seen;
  bool centred = false;
  WhenModal<TfrmAboutBox> when([&](TfrmAboutBox* d) {
    seen = {Text(d, "lblSysName"), Text(d, "lb_ver"), Text(d, "lblCompanyName"),
            Text(d, "lblLH"),      Text(d, "lblHZ"),  Text(d, "lblHomePage")};
    centred = CentredOn(d, ScreenCentre());
    // The callback has to end the dialog, or RunAboutBox would stay in its event loop.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  RunAboutBox(nullptr);
  QGuiApplication::setApplicationDisplayName(oldName);
  // The version is obtained from the same function instead of a literal, so the expectation
  // follows the version of the running build.
  EXPECT_EQ(seen, (AboutTexts{"标题", "版本： " + GetFileVersionText(true), "甲", "乙", "丙",
                              "https://example.org/a"}));
  EXPECT_TRUE(centred);
}

class PrjAttrTest : public SmallDialogsTest {
 protected:
  static void Fill(QWidget* d, const char* name, const QString& text) {
    QLineEdit* edit = Child<QLineEdit>(d, name);
    // setText replaces the whole content and leaves the focus alone, so a field can be filled
    // repeatedly and the focus checks are not disturbed.
    edit->setText(text);
  }
  static void FillAll(QWidget* d) {
    // These values pass all the dialog's checks. The outer spaces of the name are to be trimmed,
    // the spaces inside the passwords are to be kept, and the star is allowed in the lock password
    // though the name may not contain it.
    Fill(d, "edtName", QStringLiteral(" 工程A "));
    Fill(d, "edtUnit", QStringLiteral("建设单位甲"));
    Fill(d, "edtPassword", QStringLiteral("a b"));
    Fill(d, "edtRePass", QStringLiteral("a b"));
    Fill(d, "edtLockPass", QStringLiteral("a*b"));
    Fill(d, "edtRepLockPass", QStringLiteral("a*b"));
  }
  QMainWindow main_;
};

TEST_F(PrjAttrTest, TheFormIsBuiltAsDesigned) {
  TPrjAttri record;
  TfrmPrjAttr form(record, ui);
  EXPECT_EQ(form.objectName(), "frmPrjAttr");
  EXPECT_EQ(form.windowTitle().toStdString(), "新建工程属性");
  EXPECT_EQ(form.size(), QSize(476, 359));
  std::vector<std::string> labels;
  // findChildren without a name lists the labels in the order they were created, which the
  // comparisons below rely on: the long notice first, then the six captions.
  for (const QLabel* label : form.findChildren<QLabel*>())
    labels.push_back(label->text().toStdString());
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0],
            "            以下内容为必填内容，不填不能新建工程； 其中工程密码\n"
            "    为投标人拿 到招标光盘打开电子招标文件所用，  随电子招标光盘\n"
            "    一起交给投标人清单;  锁定密码为投标人根据招标变更书面通知修\n"
            "    改清单四统一 时使 用,与招标变 更书面通知一起交给投标人。");
  EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.end()),
            (std::vector<std::string>{"工程名称：", "建设单位：", "工程密码：", "重复工程密码：",
                                      "清单锁定密码：", "重复锁定密码："}));
  // Tab order, masks and frames.
  const struct {
    // The rows stand in the expected Tab order; the loop checks that Tab leads from one to the
    // next, then on to btnOk and btnCancel.
    const char* name;
    bool masked;
  } edits[] = {{"edtName", false},  {"edtUnit", false},    {"edtPassword", true},
               {"edtRePass", true}, {"edtLockPass", true}, {"edtRepLockPass", true}};
  QWidget* previous = nullptr;
  for (const auto& e : edits) {
    QLineEdit* edit = Child<QLineEdit>(&form, e.name);
    EXPECT_EQ(edit->echoMode() == QLineEdit::Password, e.masked) << e.name;
    EXPECT_FALSE(edit->hasFrame()) << e.name;
    if (previous != nullptr) EXPECT_EQ(NextTabStop(previous), edit) << e.name;
    previous = edit;
  }
  EXPECT_EQ(NextTabStop(previous), Child(&form, "btnOk"));
  EXPECT_EQ(NextTabStop(Child(&form, "btnOk")), Child(&form, "btnCancel"));
}

TEST_F(PrjAttrTest, AFailedOkShowsItsMessageFocusesTheFieldAndStaysOpen) {
  main_.setGeometry(50, 40, 900, 600);
  TPrjAttri record;
  const struct {
    // The third case differs from its partner only by a trailing space, so the two entries are
    // compared untrimmed; the focus then goes to the first field of the pair, not to the changed
    // one.
    const char* field;  // the field emptied after FillAll, or changed
    QString value;
    const char* message;
    const char* focus;
  } cases[] = {
      {"edtUnit", "", "请填写【建设单位】信息！", "edtUnit"},
      {"edtName", "a/b", "工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", "edtName"},
      {"edtRepLockPass", "a*b ", "清单锁定密码两次输入不一致！", "edtLockPass"},
  };
  std::vector<std::string> focused;
  bool stayedOpen = true;
  bool centred = false;
  // The callback runs once only, so all cases are played through in a single opening of the
  // dialog, which is possible because a failed OK leaves it open.
  WhenModal<TfrmPrjAttr> when([&](TfrmPrjAttr* d) {
    centred = CentredOn(d, main_.frameGeometry().center());
    for (const auto& c : cases) {
      // Restoring valid values first leaves the current case's field as the sole error, so one
      // click gives exactly one message.
      FillAll(d);
      Fill(d, c.field, c.value);
      QTest::mouseClick(Child<QPushButton>(d, "btnOk"), Qt::LeftButton);
      stayedOpen = stayedOpen && d->isVisible();
      QWidget* focus = d->focusWidget();
      focused.push_back(focus != nullptr ? focus->objectName().toStdString() : "");
    }
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(RunProjectAttributesDialog(&main_, record));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(centred);
  std::vector<std::string> messages, focuses;
  for (const auto& c : cases) {
    messages.push_back(c.message);
    focuses.push_back(c.focus);
  }
  EXPECT_EQ(ui.Messages(), messages);
  EXPECT_EQ(focused, focuses);
  // The failed attempts and the final Esc must leave the caller's record as it was.
  EXPECT_EQ(record.ProjectName, "");
}

TEST_F(PrjAttrTest, EnterMovesThroughTheFieldsAndOkFillsTheRecord) {
  TPrjAttri record;
  std::vector<std::string> order;
  WhenModal<TfrmPrjAttr> when([&](TfrmPrjAttr* d) {
    FillAll(d);
    Child(d, "edtName")->setFocus();
    // Six Enters cover the six fields. The name is noted before the key is sent, so `order` shows
    // where the focus was at that moment; the seventh entry, taken after the loop, must be btnOk.
    for (int i = 0; i < 6; ++i) {
      QWidget* focus = d->focusWidget();
      order.push_back(focus->objectName().toStdString());
      QTest::keyClick(focus, Qt::Key_Return);
    }
    QWidget* focus = d->focusWidget();
    order.push_back(focus->objectName().toStdString());
    QTest::keyClick(focus, Qt::Key_Return);  // on btnOk: presses it
  });
  EXPECT_TRUE(RunProjectAttributesDialog(&main_, record));
  EXPECT_EQ(order, (std::vector<std::string>{"edtName", "edtUnit", "edtPassword", "edtRePass",
                                             "edtLockPass", "edtRepLockPass", "btnOk"}));
  // The name was entered as " 工程A " and arrives without its outer spaces.
  EXPECT_EQ(record.ProjectName, "工程A");
  EXPECT_EQ(record.OwnerUnit, "建设单位甲");
  EXPECT_EQ(record.ProjectPassword, "a b");
  EXPECT_EQ(record.LockPassword, "a*b");
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace morvex
