// The editor of a notes page ("招标说明", "填表须知"): a rich-text editor on the project's
// NotesDocument under a toolbar of file, edit, character and paragraph items.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QAction;
class QFontComboBox;
class QSpinBox;
class QTextEdit;
class QToolBar;

namespace morvex {

class NotesDocument;

// The toolbar's items, in toolbar order.
enum class NotesItem {
  kOpen,       // "打开"
  kSave,       // "保存"
  kUndo,       // "撤消"
  kRedo,       // "恢复"
  kCut,        // "剪切"
  kCopy,       // "复制"
  kPaste,      // "粘贴"
  kBold,       // "加粗"
  kItalic,     // "斜体"
  kUnderline,  // "下划线"
  kFont,       // the font box
  kSize,       // the size box
  kColor,      // "颜色"
  kLeft,       // "左对齐"
  kCenter,     // "居中"
  kRight,      // "右对齐"
};
inline constexpr int kNotesItemCount = 16;

// The object names of one page's editor and of its toolbar items, in NotesItem order.
struct NotesEditorNames {
  const char* editor;
  std::array<const char*, kNotesItemCount> items;
};

// "招标说明" and "填表须知".
extern const NotesEditorNames kTenderNotesNames;
extern const NotesEditorNames kBidNotesNames;

// The widget of a notes page, unnamed itself: a toolbar over a QTextEdit named
// `names.editor` that edits `notes`' own document (no copy: the project's save, its
// notes texts and the reports see every edit, and an unmodified page gives its loaded
// bytes back). The document's default font is 宋体 9 pt.
//
//   - Each item shows its icon with its caption as text and tooltip; "颜色" shows a
//     swatch of the colour chosen last (black at first). The items act on a click
//     (triggered), never on a change of their checked state.
//   - The font box lists the installed fonts; the size box takes 1 to 1638 points and
//     acts when its value is set (Enter, the arrows, leaving it), not at every key.
//   - "打开" and "保存" go through OpenNotesFile and SaveNotesFile; "撤消" undoes, "恢复"
//     redoes. A paste keeps the character and paragraph formats of rich text and leaves
//     pictures out.
//   - The toolbar follows the cursor: bold, italic and underline are checked as the
//     character format holds them, the boxes show its font and size, and the alignment
//     item of the paragraph is checked (none for justified text). Following never
//     changes the document.
class NotesEditor : public QWidget {
  Q_OBJECT
 public:
  // An editor of `notes`, which must outlive it.
  NotesEditor(NotesDocument& notes, const NotesEditorNames& names, QWidget* parent = nullptr);
  ~NotesEditor() override;

  QTextEdit& Editor() const { return *editor_; }
  QToolBar& ToolBar() const { return *toolbar_; }
  // The item's action (the box's widget action for kFont and kSize).
  QAction& Action(NotesItem item) const;
  QFontComboBox& FontBox() const { return *fontBox_; }
  QSpinBox& SizeBox() const { return *sizeBox_; }
  // The colour "颜色" chose last, 0x00BBGGRR.
  std::uint32_t LastColor() const { return lastColor_; }

  // Makes the editor read-only (true) or writable, and with it disables or enables the
  // items that change the content: every item but "保存" and "复制".
  void SetReadOnly(bool readOnly);

 private:
  void MakeItems(const NotesEditorNames& names);
  // The toolbar in step with the cursor's character and paragraph format.
  void FollowCursor();
  void Open();
  void Save();
  void ChooseColor();
  void SetAlignment(Qt::Alignment alignment);
  void ShowColorSwatch();

  NotesDocument& notes_;
  QToolBar* toolbar_ = nullptr;
  QTextEdit* editor_ = nullptr;
  QFontComboBox* fontBox_ = nullptr;
  QSpinBox* sizeBox_ = nullptr;
  std::array<QAction*, kNotesItemCount> actions_{};
  std::uint32_t lastColor_ = 0;
};

}  // namespace morvex
