// Notes documents: loaded bytes kept until the document changes.
#include "platform/rtf/notes_document.h"

#include <QTextBlock>

namespace morvex {

RtfReadResult NotesDocument::load(std::string_view bytes) {
  const RtfReadResult r = readRtf(bytes, doc_);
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
