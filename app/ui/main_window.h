// The program's main window: the MDI area that holds the project window, and the
// commands that make it (new project, open package).
#pragma once

#include <QMainWindow>

#include <string>

class QMdiArea;

namespace morvex {

class ProjectSubWindow;

// The menu bar `stbMenu` with `SpTFile` "文件": `TbxNew` "新建" (Ctrl+N) and `TbxOpen`
// "打开" (Ctrl+O). The other menus, the toolbar, the status bar and the menu profiles
// come later.
class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);

  QMdiArea& MdiArea() const { return *area_; }
  // The project window; nullptr when no project is open.
  ProjectSubWindow* ProjectWindow() const;

  // `TbxNew`: on the tender side (the bid side does nothing), refused while g_Busy is
  // set; with a project open "只能对一个工程进行操作！"; else a new record in g_PrjAttri,
  // the project's name asked (Cancel ends the command, a name that is empty or holds a
  // character a file name cannot hold is refused with its message) and the project
  // window of a new project made.
  void NewProject();
  // `TbxOpen`: refused while g_Busy is set; with a project open "只能对一个工程进行操作！";
  // else a package "*.SL" chosen in "招标文件/" or "投标文件/" of the program folder (made
  // when missing); a new record in g_PrjAttri; the project folder "我的工程/" emptied, the
  // package copied into it (writable) and unpacked into the working folder; when that
  // holds "ATemp.arr" and the project password is typed (CheckProjectPassword), the
  // project window of "ATemp.dat" is made. Errors of the opening (a damaged "ATemp.dat")
  // pass on to the unhandled-error box.
  void OpenProject();

 protected:
  // Refused while g_Busy is set; else the project window is closed first (its own save
  // question), and the main window stays when the project stays open.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Refuses a second project with its message; true when none is open.
  bool NoProjectOpen() const;

  QMdiArea* area_;
};

// Asks the project password of the unpacked package whose attributes file is `path`
// (the password prompt "提示" / "请输入密码："). A damaged file shows
// "工程属性文件已损坏，无法打开！"; Cancel shows nothing; a password that does not match
// shows "请输入正确的密码！". True when it matches: g_PrjAttri then takes the file's
// attributes.
bool CheckProjectPassword(const std::string& path);

}  // namespace morvex
