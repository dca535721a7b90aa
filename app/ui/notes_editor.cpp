// The notes page editor: its toolbar items, what they do, and the toolbar following the
// cursor.
#include "app/ui/notes_editor.h"

#include <QAction>
#include <QFontComboBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

#include "app/core/notes_page.h"
#include "app/ui/project_icons.h"
#include "platform/rtf/notes_document.h"
#include "platform/ui/iui.h"

namespace morvex {

// Builds a notes page: a toolbar above a rich-text editor that works directly on the document of a
// NotesDocument. MakeItems turns the kItems table into actions, stored by the index of their
// NotesItem, and takes their object names from one of these two tables by the same index. Control
// runs both ways: an item changes the text at the cursor, and FollowCursor sets the buttons and
// boxes from the format found there, without that counting as a person's choice. Pasted and
// dropped content passes through NotesTextEdit, which removes pictures.
const NotesEditorNames kTenderNotesNames = {
    "redtZMain",
    {"SpTOpen", "SpTSave", "SpTUndo", "SpTdo", "SpTCut", "SpTPast", "SpTCip", "SpTBold",
     "SpTItalic", "SpTUnderline", "FontName", "FontSize", "SpTColor", "SpTLeft", "SpTCenter",
     "SpTRight"}};

// The names must stand in the order of the NotesItem values, as in the table above; FontName and
// ComBFontStyle, for example, both stand eleventh.
const NotesEditorNames kBidNotesNames = {
    "redtTMain",
    {"SpTBXItem1", "SpTBXItem2", "SpTBXItem5", "SpTBXItem6", "SpTBXItem7", "SpTBXItem8",
     "SpTBXItem9", "SpTBXItem10", "SpTBXItem11", "SpTBXItem12", "ComBFontStyle", "SpEdFontSize",
     "SpTBXItem13", "SpTBXItem14", "SpTBXItem15", "SpTBXItem16"}};

namespace {

// The largest font size RTF holds: \fsN counts half-points in a signed 16-bit number.
constexpr int kMaxFontSize = 1638;

struct ItemDesign {
  NotesItem item;
  const char* caption;  // nullptr for the boxes
  const char* icon;     // nullptr for the boxes and "颜色", which shows a swatch
  bool checkable = false;
  bool changesContent = true;  // disabled while the editor is read-only
};

// The toolbar shows the items in this order. Save and copy have changesContent off, so they stay
// usable in a read-only editor.
constexpr ItemDesign kItems[kNotesItemCount] = {
    {NotesItem::kOpen, "打开", "document-open.png"},
    {NotesItem::kSave, "保存", "document-save.png", false, false},
    {NotesItem::kUndo, "撤消", "edit-undo.png"},
    {NotesItem::kRedo, "恢复", "edit-redo.png"},
    {NotesItem::kCut, "剪切", "edit-cut.png"},
    {NotesItem::kCopy, "复制", "edit-copy.png", false, false},
    {NotesItem::kPaste, "粘贴", "edit-paste.png"},
    {NotesItem::kBold, "加粗", "format-text-bold.png", true},
    {NotesItem::kItalic, "斜体", "format-text-italic.png", true},
    {NotesItem::kUnderline, "下划线", "format-text-underline.png", true},
    {NotesItem::kFont, nullptr, nullptr},
    {NotesItem::kSize, nullptr, nullptr},
    {NotesItem::kColor, "颜色", nullptr},
    {NotesItem::kLeft, "左对齐", "format-justify-left.png", true},
    {NotesItem::kCenter, "居中", "format-justify-center.png", true},
    {NotesItem::kRight, "右对齐", "format-justify-right.png", true},
};

// The alignment items and the paragraph alignment each sets.
constexpr struct {
  NotesItem item;
  Qt::AlignmentFlag alignment;
} kAlignments[] = {
    {NotesItem::kLeft, Qt::AlignLeft},
    {NotesItem::kCenter, Qt::AlignHCenter},
    {NotesItem::kRight, Qt::AlignRight},
};

// The enum value serves directly as an array index, so a new NotesItem needs its place in the name
// tables and in kItems as well.
std::size_t Index(NotesItem item) { return static_cast<std::size_t>(item); }

// Red is in the lowest byte, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80 and blue
// 0xFF. The top byte is ignored.
QColor FromColorRef(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// `fragment` without its pictures: notes are saved without them.
QTextDocumentFragment WithoutPictures(const QTextDocumentFragment& fragment) {
  QTextDocument scratch;
  QTextCursor(&scratch).insertFragment(fragment);
  // The positions are gathered first, because deleting during the walk would disturb the block
  // iterators.
  std::vector<int> pictures;
  // A picture is one character of the text, and neighbouring ones of the same format can share a
  // fragment, so every position in it is noted: a fragment at 5 with length 2 gives 5 and 6.
  for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        for (int i = 0; i < it.fragment().length(); ++i)
          pictures.push_back(it.fragment().position() + i);
  // From the end, so that the positions before stay valid.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    QTextCursor cursor(&scratch);
    cursor.setPosition(*it);
    cursor.deleteChar();
  }
  // The returned fragment holds its own copy of the content, so it outlives `scratch`.
  return QTextDocumentFragment(&scratch);
}

// The text edit of a notes page: a paste or drop of rich text keeps its character and
// paragraph formats but no pictures; a picture alone is not taken.
class NotesTextEdit : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return source->hasHtml() || source->hasText();
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (isReadOnly()) return;
    QTextDocumentFragment fragment;
    // HTML is preferred when the data offers both forms, since plain text would lose the formats.
    if (source->hasHtml())
      fragment = WithoutPictures(QTextDocumentFragment::fromHtml(source->html(), document()));
    else if (source->hasText())
      fragment = QTextDocumentFragment::fromPlainText(source->text());
    else
      return;
    // insertFragment replaces a selection, so pasting over marked text removes it.
    textCursor().insertFragment(fragment);
    ensureCursorVisible();
  }
};

}  // namespace

NotesEditor::NotesEditor(NotesDocument& notes, const NotesEditorNames& names, QWidget* parent)
    : QWidget(parent), notes_(notes) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolbar_ = new QToolBar(this);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar_->setIconSize(QSize(16, 16));
  layout->addWidget(toolbar_);

  editor_ = new NotesTextEdit(this);
  editor_->setObjectName(QString::fromLatin1(names.editor));
  editor_->setAcceptRichText(true);
  // The editor shares this document instead of copying it, so edits reach `notes` at once and
  // `notes` must outlive the widget. The font is set afterwards so that it goes to this document.
  editor_->setDocument(&notes_.document());
  // The editor hands its font to the document as the default font; runs written without
  // a font or size are 宋体 9 pt.
  editor_->setFont(QFont(QStringLiteral("宋体"), 9));
  layout->addWidget(editor_, 1);

  // Must come before the connections and FollowCursor, which use the actions and both boxes.
  MakeItems(names);
  // Both signals are needed: moving to a paragraph with the same character format but another
  // alignment changes only the cursor position, while a format can change with the cursor standing
  // still.
  connect(editor_, &QTextEdit::currentCharFormatChanged, this, [this] { FollowCursor(); });
  connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] { FollowCursor(); });
  // Neither signal has fired yet, so the toolbar's first state is set here.
  FollowCursor();
}

NotesEditor::~NotesEditor() = default;

void NotesEditor::MakeItems(const NotesEditorNames& names) {
  for (const ItemDesign& d : kItems) {
    const QString name = QString::fromLatin1(names.items[Index(d.item)]);
    QAction* action = nullptr;
    if (d.item == NotesItem::kFont) {
      fontBox_ = new QFontComboBox(toolbar_);
      fontBox_->setObjectName(name);
      fontBox_->setInsertPolicy(QComboBox::NoInsert);
      // As wide as a short family name, not as the longest one installed, so that the
      // whole toolbar stands beside the navigation tree of a restored main window.
      fontBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      fontBox_->setMinimumContentsLength(6);
      action = toolbar_->addWidget(fontBox_);
    } else if (d.item == NotesItem::kSize) {
      sizeBox_ = new QSpinBox(toolbar_);
      sizeBox_->setObjectName(name);
      sizeBox_->setRange(1, kMaxFontSize);
      // valueChanged then waits until the typing is finished; otherwise entering 12 would first
      // set the size to 1.
      sizeBox_->setKeyboardTracking(false);
      action = toolbar_->addWidget(sizeBox_);
    } else {
      action = new QAction(QString::fromUtf8(d.caption), toolbar_);
      action->setObjectName(name);
      action->setToolTip(action->text());
      action->setCheckable(d.checkable);
      if (d.icon != nullptr) action->setIcon(ProjectIcon(d.icon));
      toolbar_->addAction(action);
    }
    // For the two boxes this is the action addWidget returns, so SetReadOnly can disable them like
    // the buttons.
    actions_[Index(d.item)] = action;
  }
  // Needs the colour action, so it follows the loop.
  ShowColorSwatch();

  // triggered fires for a person's click but not for setChecked, so FollowCursor can set the
  // buttons without changing the text. A slot may take the checked flag or leave it out.
  const auto on = [this](NotesItem item, auto slot) {
    connect(actions_[Index(item)], &QAction::triggered, this, slot);
  };
  on(NotesItem::kOpen, [this] { Open(); });
  on(NotesItem::kSave, [this] { Save(); });
  on(NotesItem::kUndo, [this] { editor_->undo(); });
  on(NotesItem::kRedo, [this] { editor_->redo(); });
  on(NotesItem::kCut, [this] { editor_->cut(); });
  on(NotesItem::kCopy, [this] { editor_->copy(); });
  on(NotesItem::kPaste, [this] { editor_->paste(); });
  on(NotesItem::kBold, [this](bool checked) {
    // Only the weight is set in this format, so merging it leaves font, size and colour of the
    // selection as they are. The handlers below work the same way.
    QTextCharFormat format;
    format.setFontWeight(checked ? QFont::Bold : QFont::Normal);
    editor_->mergeCurrentCharFormat(format);
  });
  on(NotesItem::kItalic, [this](bool checked) {
    QTextCharFormat format;
    format.setFontItalic(checked);
    editor_->mergeCurrentCharFormat(format);
  });
  on(NotesItem::kUnderline, [this](bool checked) {
    QTextCharFormat format;
    format.setFontUnderline(checked);
    editor_->mergeCurrentCharFormat(format);
  });
  on(NotesItem::kColor, [this] { ChooseColor(); });
  for (const auto& a : kAlignments)
    on(a.item, [this, alignment = a.alignment] { SetAlignment(alignment); });

  // A person's pick of a font (the same one again too); the boxes' signals are blocked
  // while they follow the cursor.
  connect(fontBox_, &QComboBox::textActivated, this, [this](const QString& family) {
    QTextCharFormat format;
    format.setFontFamilies({family});
    editor_->mergeCurrentCharFormat(format);
  });
  // valueChanged also fires for setValue, so code that sets the box without meaning to format text
  // must block its signals.
  connect(sizeBox_, &QSpinBox::valueChanged, this, [this](int size) {
    QTextCharFormat format;
    format.setFontPointSize(size);
    editor_->mergeCurrentCharFormat(format);
  });
}

QAction& NotesEditor::Action(NotesItem item) const { return *actions_[Index(item)]; }

void NotesEditor::SetReadOnly(bool readOnly) {
  editor_->setReadOnly(readOnly);
  // Read-only stops typing but not calls such as undo or mergeCurrentCharFormat, so the items that
  // make them must be disabled too.
  for (const ItemDesign& d : kItems)
    if (d.changesContent) actions_[Index(d.item)]->setEnabled(!readOnly);
}

void NotesEditor::FollowCursor() {
  const QTextCharFormat format = editor_->currentCharFormat();
  const QFont defaults = notes_.document().defaultFont();
  // Weights heavier than bold also show as bold.
  Action(NotesItem::kBold).setChecked(format.fontWeight() >= QFont::Bold);
  Action(NotesItem::kItalic).setChecked(format.fontItalic());
  Action(NotesItem::kUnderline).setChecked(format.fontUnderline());

  const QStringList families = format.fontFamilies().toStringList();
  // Text without a family of its own shows the document's default; of several families the first
  // is shown.
  const QString family = families.isEmpty() ? defaults.family() : families.front();
  {
    const QSignalBlocker blocker(fontBox_);
    fontBox_->setCurrentFont(QFont(family));
    // A font that is not installed still shows its name.
    if (fontBox_->currentText() != family) fontBox_->setEditText(family);
  }
  // A point size of 0 means the text sets none, and the document's default is shown.
  const double points = format.fontPointSize() > 0 ? format.fontPointSize() : defaults.pointSizeF();
  {
    const QSignalBlocker blocker(sizeBox_);
    // The box holds whole points: 10.5 shows as 11, while the text keeps 10.5.
    sizeBox_->setValue(qRound(points));
  }

  const Qt::Alignment alignment = editor_->alignment();
  // Justified text has no button of its own, so all three are left unchecked.
  const bool justified = (alignment & Qt::AlignJustify) != 0;
  for (const auto& a : kAlignments) {
    bool checked = false;
    if (!justified) {
      // Left is what remains when neither centre nor right is set, so an alignment without any
      // horizontal flag counts as left too.
      if (a.alignment == Qt::AlignLeft)
        checked = (alignment & (Qt::AlignHCenter | Qt::AlignRight)) == 0;
      else
        checked = (alignment & a.alignment) != 0;
    }
    Action(a.item).setChecked(checked);
  }
}

void NotesEditor::Open() {
  // The toolbar is refreshed only when a file was opened, to show the formats of the new text at
  // the cursor.
  if (OpenNotesFile(notes_, [this] { editor_->setFocus(Qt::OtherFocusReason); })) FollowCursor();
}

void NotesEditor::Save() { SaveNotesFile(notes_); }

void NotesEditor::ChooseColor() {
  const std::optional<std::uint32_t> chosen = CurrentUi().ChooseColor(lastColor_);
  // Without a choice the text, the swatch and the remembered colour all stay as they were.
  if (!chosen) return;
  // The remembered colour fills the swatch and is the one the next dialog starts from.
  lastColor_ = *chosen;
  ShowColorSwatch();
  QTextCharFormat format;
  format.setForeground(FromColorRef(lastColor_));
  editor_->mergeCurrentCharFormat(format);
}

void NotesEditor::SetAlignment(Qt::Alignment alignment) {
  editor_->setAlignment(alignment);
  // An alignment change need not fire either of the signals FollowCursor listens to. The click has
  // also toggled the button: pressing "左对齐" in a left-aligned paragraph unchecks it, and this call
  // checks it again.
  FollowCursor();
}

void NotesEditor::ShowColorSwatch() {
  QPixmap swatch(16, 16);
  // A new pixmap has undefined content, so it is cleared before drawing.
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  painter.setPen(Qt::darkGray);
  painter.setBrush(FromColorRef(lastColor_));
  // The outline adds one pixel to the given size, so the square covers pixels 1 to 14 and leaves a
  // clear margin of one pixel on each side of the 16.
  painter.drawRect(1, 1, 13, 13);
  // Painting must be finished before the pixmap is copied into the icon.
  painter.end();
  Action(NotesItem::kColor).setIcon(QIcon(swatch));
}

}  // namespace morvex
