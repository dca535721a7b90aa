// Adding drawings on top of existing pages.
#include "pdfops/page_content.h"

#include <vector>

#include "platform/text/number_format.h"

namespace morvex::pdfops {

PageStamper::PageStamper(QPDF& pdf) : pdf_(pdf) { pdf_.pushInheritedAttributesToPage(); }

QPDFObjectHandle PageStamper::SharedStream(const std::string& data) {
  auto found = streams_.find(data);
  if (found != streams_.end()) return found->second;
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf_, data);
  streams_.emplace(data, stream);
  return stream;
}

void PageStamper::Append(QPDFPageObjectHelper& page, const std::string& content) {
  // The page's streams as qpdf reads them (anything else in /Contents is dropped),
  // between the two new ones, set in one step.
  std::vector<QPDFObjectHandle> streams = page.getPageContents();
  streams.insert(streams.begin(), SharedStream("q\n"));
  streams.push_back(SharedStream("\nQ\n" + content));
  page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newArray(streams));
}

std::string PageStamper::AddResource(QPDFPageObjectHelper& page, const std::string& category,
                                     const std::string& prefix, QPDFObjectHandle object) {
  QPDFObjectHandle pageDict = page.getObjectHandle();
  QPDFObjectHandle resources = pageDict.getKey("/Resources");
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    pageDict.replaceKey("/Resources", resources);
  }
  QPDFObjectHandle group = resources.getKey(category);
  if (!group.isDictionary()) {
    group = QPDFObjectHandle::newDictionary();
    resources.replaceKey(category, group);
  }
  if (object.isIndirect()) {
    for (const std::string& key : group.getKeys()) {
      QPDFObjectHandle value = group.getKey(key);
      if (value.isIndirect() && value.getObjGen() == object.getObjGen()) return key;
    }
  }
  int suffix = 1;
  std::string name = resources.getUniqueResourceName(prefix, suffix);
  group.replaceKey(name, object);
  return name;
}

std::string PdfNumber(double value) {
  // Coordinates are far below 1E15, so the general form is plain fixed notation.
  return FormatGeneral(value, 0.0);
}

}  // namespace morvex::pdfops
