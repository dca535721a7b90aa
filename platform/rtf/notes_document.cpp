// Notes documents: loaded bytes kept until the document changes.
#include "platform/rtf/notes_document.h"

#include <QTextBlock>
#include <QTextCursor>

namespace morvex {

RtfReadResult NotesDocument::load(std::string_view bytes) {
  // One edit block around the clearing and the read: the editors over the document lay
  // it out once, at the end, instead of after the clearing and again after the read.
  QTextCursor batch(&doc_);
  batch.beginEditBlock();
  const RtfReadResult r = readRtf(bytes, doc_);
  batch.endEditBlock();
  bytes_.assign(bytes.data(), bytes.size());
  loaded_ = true;
  doc_.setModified(false);
  return r;
}

std::string NotesDocument::save() const {
  if (loaded_ && !doc_.isModified()) return bytes_;
  return writeRtf(doc_);
}

std::string NotesDocument::plainText() const {
  QString text;
  bool first = true;
  for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
    if (!first) text += QStringLiteral("\r\n");
    first = false;
    QString line = b.text();
    line.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    text += line;
  }
  return text.toStdString();
}

}  // namespace morvex
