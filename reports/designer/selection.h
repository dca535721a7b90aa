// Addresses of bands and objects in a template model, and the designer's selection.
//
// Commands and selections address what they touch by path (page, band path, index),
// never by pointer: inserting into a vector moves its elements.
#pragma once

#include <compare>
#include <optional>
#include <vector>

#include "reports/engine/template_model.h"

namespace rpt::design {

// A band: its page and the indices from the page's bands down through children.
struct BandPath {
  int page = -1;
  std::vector<int> indices;
  bool valid() const { return page >= 0 && !indices.empty(); }
  auto operator<=>(const BandPath&) const = default;
};

// An object: its band and its index in the band's objects.
struct ObjectPath {
  BandPath band;
  int index = -1;
  auto operator<=>(const ObjectPath&) const = default;
};

// The band or object at a path, or null when the path does not lead to one.
Band* FindBand(TemplateModel& model, const BandPath& path);
const Band* FindBand(const TemplateModel& model, const BandPath& path);
ReportObject* FindObject(TemplateModel& model, const ObjectPath& path);
const ReportObject* FindObject(const TemplateModel& model, const ObjectPath& path);

// The bands of a page in the order the design view stacks them: list order, each
// band's children after it.
std::vector<BandPath> StackedBands(const TemplateModel& model, int page);

// The objects of a page in band order, then list order (the Tab order).
std::vector<ObjectPath> PageObjects(const TemplateModel& model, int page);

// The name, rectangle and frame every object kind has.
const std::string& ObjectName(const ReportObject& object);
RectMM& ObjectRect(ReportObject& object);
const RectMM& ObjectRect(const ReportObject& object);

// What is selected: some objects, or one band, or nothing. Objects are kept sorted.
class Selection {
 public:
  Selection() = default;
  static Selection OfObjects(std::vector<ObjectPath> objects);
  static Selection OfBand(BandPath band);

  bool empty() const { return objects_.empty() && !band_; }
  const std::vector<ObjectPath>& objects() const { return objects_; }
  const std::optional<BandPath>& band() const { return band_; }
  bool contains(const ObjectPath& path) const;

  // Ctrl+click: adds or removes one object (a selected band is let go).
  void toggle(const ObjectPath& path);
  // Shift+click: adds one object (a selected band is let go).
  void add(const ObjectPath& path);

  bool operator==(const Selection&) const = default;

 private:
  std::vector<ObjectPath> objects_;
  std::optional<BandPath> band_;
};

}  // namespace rpt::design
