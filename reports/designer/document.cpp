// The designer's document and the run-time content of a design run.
#include "reports/designer/document.h"

#include "reports/designer/design_request.h"
#include "reports/engine/report.h"

namespace rpt::design {
namespace {

// The first object of kind T named `name`, in page and band order (as the report's
// own lookups find it), or null.
template <class T>
T* FindFirst(std::vector<Band>& bands, const std::string& name) {
  // A band's own objects are tried before its child bands, and both before the next band, so a
  // repeated name resolves to the first in that depth-first order.
  for (Band& b : bands) {
    for (ReportObject& o : b.objects)
      if (auto* x = std::get_if<T>(&o); x && x->name == name) return x;
    if (T* x = FindFirst<T>(b.children, name)) return x;
  }
  return nullptr;
}

template <class T>
T* FindFirst(TemplateModel& model, const std::string& name) {
  for (PageSpec& p : model.pages)
    if (T* x = FindFirst<T>(p.bands, name)) return x;
  return nullptr;
}

}  // namespace

// Walks the loaded template and looks each name up in a copy of the current model, so an object
// that exists only in the current model is not picked up.
RuntimeContent TakeRuntimeContent(const Report& report) {
  RuntimeContent out;
  TemplateModel loaded = report.loadedTemplate();
  TemplateModel now = report.model();
  // The loaded template holds no images and documents: whatever the model holds, the
  // run set.
  for (int page = 0; page < static_cast<int>(loaded.pages.size()); ++page) {
    for (const ObjectPath& path : PageObjects(loaded, page)) {
      const ReportObject& o = *FindObject(loaded, path);
      const std::string& name = ObjectName(o);
      // Entries are keyed by name, so content of an unnamed object could not be placed again.
      if (name.empty()) continue;
      if (std::holds_alternative<PictureObject>(o)) {
        const PictureObject* p = FindFirst<PictureObject>(now, name);
        // emplace keeps an existing entry, so a second picture of the same name changes nothing.
        if (p && !p->image.isNull()) out.images.emplace(name, p->image);
      } else if (std::holds_alternative<RichTextObject>(o)) {
        const RichTextObject* r = FindFirst<RichTextObject>(now, name);
        // The entry shares the document through its shared_ptr; the text is not cloned.
        if (r && r->document) out.documents.emplace(name, r->document);
      } else {
        // std::get throws on any other kind, so a new object kind needs its own branch before this
        // one.
        const auto& t = std::get<TextObject>(o);
        const TextObject* n = FindFirst<TextObject>(now, name);
        if (n && (n->content != t.content || n->literal != t.literal))
          out.texts.emplace(name, RuntimeContent::Text{n->content, n->literal});
      }
    }
  }
  return out;
}

// An entry whose object was deleted, renamed or changed to another kind finds no match and is
// skipped.
void ApplyRuntimeContent(const RuntimeContent& content, TemplateModel& model) {
  for (const auto& [name, image] : content.images)
    if (PictureObject* p = FindFirst<PictureObject>(model, name)) p->image = image;
  for (const auto& [name, doc] : content.documents)
    if (RichTextObject* r = FindFirst<RichTextObject>(model, name)) r->document = doc;
  for (const auto& [name, text] : content.texts) {
    if (TextObject* t = FindFirst<TextObject>(model, name)) {
      t->content = text.content;
      t->literal = text.literal;
    }
  }
}

Document::Document(const DesignRequest& request)
    : Document(request.report.loadedTemplate(), request.templateFile, request.fileExisted,
               !request.loadError.empty()) {
  // Kept beside model_ instead of being applied to it, so the edited template stays as loaded.
  runtime_ = TakeRuntimeContent(request.report);
}

Document::Document(TemplateModel model, std::string path, bool fileExisted, bool unreadable)
    : model_(std::move(model)), path_(std::move(path)), fileExisted_(fileExisted), unreadable_(unreadable) {
  // Zero means unlimited. Under a limit Qt drops the oldest commands, and the clean state can go
  // with them.
  undo_.setUndoLimit(0);
}

void Document::markSaved(std::string path) {
  path_ = std::move(path);
  fileExisted_ = true;
  unreadable_ = false;
  // Comes last because setClean can emit cleanChanged, whose slots then see the new path and
  // flags. Undoing past this point makes the document modified again, and redoing to it makes it
  // clean.
  undo_.setClean();
}

void Document::select(Selection selection) {
  selection_ = std::move(selection);
  emit events_.selectionChanged();
}

// Both members are replaced before either signal, so a modelChanged slot does not see the new
// model with the old selection.
void Document::restore(const TemplateModel& model, const Selection& selection) {
  model_ = model;
  selection_ = selection;
  emit events_.modelChanged();
  emit events_.selectionChanged();
}

}  // namespace rpt::design
