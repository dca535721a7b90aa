// Fuzz target of the RTF reader of the notes pages: read any bytes, write the document,
// read the writer's bytes again and check that writing them gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>

#include "platform/rtf/rtf.h"

namespace {

void EnsureApp() {
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_reader";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureApp();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QTextDocument doc;
  morvex::readRtf(bytes, doc);
  const std::string once = morvex::writeRtf(doc);
  for (unsigned char c : once)
    if (c >= 0x80) std::abort();  // the writer's output is 7-bit
  QTextDocument back;
  if (morvex::readRtf(once, back) != morvex::RtfReadResult::kRtf) std::abort();
  if (morvex::writeRtf(back) != once) std::abort();
  return 0;
}
