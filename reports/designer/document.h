// The template the designer edits: a copy of the template as the file has it, where it
// is saved, the run-time content that feeds only the preview, the selection and the
// undo stack whose clean state is the last save.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QObject>
#include <QUndoStack>

#include "reports/designer/selection.h"
#include "reports/engine/template_model.h"

class QTextDocument;

namespace rpt {
class Report;
struct DesignRequest;
}  // namespace rpt

namespace rpt::design {

// Content a design run set into the report's model, by object name: the watermark of
// "Picture1" and "Picture2", the notes of "Rich1". It is shown in the preview, never
// saved.
struct RuntimeContent {
  std::map<std::string, QImage> images;
  std::map<std::string, std::shared_ptr<QTextDocument>> documents;
  struct Text {
    std::string content;
    bool literal = false;
  };
  std::map<std::string, Text> texts;
  bool empty() const { return images.empty() && documents.empty() && texts.empty(); }
};

// Takes the run-time content of `report`: for each named object of its loaded template
// whose counterpart in model() differs, a picture's image, a rich text's document, a
// text's content and literal flag.
RuntimeContent TakeRuntimeContent(const Report& report);

// Sets `content` into the objects of `model` by name (first match of the kind).
void ApplyRuntimeContent(const RuntimeContent& content, TemplateModel& model);

// Tells the views of a document what changed: the model (a command, its undo or redo,
// a drag's live step) or the selection.
class DocumentEvents : public QObject {
  Q_OBJECT
 signals:
  void modelChanged();
  void selectionChanged();
};

class Document {
 public:
  // The template of a design request: its report's loadedTemplate(), saved to the
  // request's template file; a loadError marks the file unreadable.
  explicit Document(const DesignRequest& request);
  Document(TemplateModel model, std::string path, bool fileExisted, bool unreadable);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const TemplateModel& model() const { return model_; }
  const std::string& path() const { return path_; }
  // Whether a file is at path(), and whether it could not be read when opened (and
  // has not been saved since).
  bool fileExisted() const { return fileExisted_; }
  bool unreadable() const { return unreadable_; }
  const RuntimeContent& runtimeContent() const { return runtime_; }

  QUndoStack& undoStack() { return undo_; }
  // Modified since the last save (or the opening).
  bool isModified() const { return !undo_.isClean(); }

  const Selection& selection() const { return selection_; }
  // Selects without recording an undo step; tells selectionChanged.
  void select(Selection selection);

  // The signals the views connect to.
  DocumentEvents& events() { return events_; }

  // After a successful save to `path`: the stack is clean and the file counts as
  // existing and readable.
  void markSaved(std::string path);

  // The model and selection a command puts in place (undo and redo); tells
  // modelChanged, then selectionChanged.
  void restore(const TemplateModel& model, const Selection& selection);

 private:
  TemplateModel model_;
  std::string path_;
  bool fileExisted_ = false;
  bool unreadable_ = false;
  RuntimeContent runtime_;
  Selection selection_;
  QUndoStack undo_;  // no limit
  DocumentEvents events_;
};

}  // namespace rpt::design
