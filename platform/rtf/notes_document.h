// One notes page's content: the RTF bytes it was loaded from and the document read
// from them, given back byte for byte while nobody changed the document.
#pragma once

#include <string>
#include <string_view>

#include <QTextDocument>

#include "platform/rtf/rtf.h"

namespace morvex {

class NotesDocument {
 public:
  NotesDocument() = default;
  NotesDocument(const NotesDocument&) = delete;
  NotesDocument& operator=(const NotesDocument&) = delete;

  // Replaces the content with `bytes` (RTF, or plain GBK text) and clears the
  // modified flag.
  RtfReadResult load(std::string_view bytes);

  // The content as RTF: the loaded bytes while the document is unmodified, the
  // writer's bytes after a change (or when nothing was loaded).
  std::string save() const;

  // The document an editor or a report works on. Edits set the modified flag.
  QTextDocument& document() { return doc_; }
  const QTextDocument& document() const { return doc_; }

  bool isModified() const { return doc_.isModified(); }
  void setModified(bool modified) { doc_.setModified(modified); }

  // The text of the paragraphs (table cells included, in document order) joined by
  // CR LF; line breaks inside a paragraph become CR LF too.
  std::string plainText() const;

 private:
  QTextDocument doc_;
  std::string bytes_;
  bool loaded_ = false;
};

}  // namespace morvex
