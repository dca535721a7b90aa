// Paths into a template model and the selection.
#include "reports/designer/selection.h"

#include <algorithm>

namespace rpt::design {
namespace {

// Resolves index paths into a template model, lists the paths of a page, and keeps the selection.
// Walk is the shared descent behind both FindBand overloads, and FindObject adds the last step
// into a band's objects. StackedBands and PageObjects go the other way, from the model to paths.
// Selection stores paths alone and never checks them against a model, so a path may stop resolving
// once the model changes.
template <class Model, class BandT>
BandT* Walk(Model& model, const BandPath& path) {
  if (path.page < 0 || path.page >= static_cast<int>(model.pages.size()) || path.indices.empty()) return nullptr;
  auto* bands = &model.pages[static_cast<std::size_t>(path.page)].bands;
  BandT* band = nullptr;
  // Each index picks from the current list, then the list becomes that band's children: {0, 2} is
  // the third child of the first band. An index out of range at any depth gives null.
  for (int i : path.indices) {
    if (i < 0 || i >= static_cast<int>(bands->size())) return nullptr;
    band = &(*bands)[static_cast<std::size_t>(i)];
    bands = &band->children;
  }
  return band;
}

void Stack(const std::vector<Band>& bands, BandPath& at, std::vector<BandPath>& out) {
  for (std::size_t i = 0; i < bands.size(); ++i) {
    at.indices.push_back(static_cast<int>(i));
    // Stores a copy of the shared path before descending, so a parent precedes its children. A
    // band with one child and then a second band give {0}, {0,0}, {1}.
    out.push_back(at);
    Stack(bands[i].children, at, out);
    // Restores the path for the next sibling; without it the indices of finished bands would pile
    // up.
    at.indices.pop_back();
  }
}

}  // namespace

Band* FindBand(TemplateModel& model, const BandPath& path) { return Walk<TemplateModel, Band>(model, path); }
const Band* FindBand(const TemplateModel& model, const BandPath& path) {
  return Walk<const TemplateModel, const Band>(model, path);
}

ReportObject* FindObject(TemplateModel& model, const ObjectPath& path) {
  Band* band = FindBand(model, path.band);
  if (!band || path.index < 0 || path.index >= static_cast<int>(band->objects.size())) return nullptr;
  return &band->objects[static_cast<std::size_t>(path.index)];
}
const ReportObject* FindObject(const TemplateModel& model, const ObjectPath& path) {
  // The cast holds only while the other overload merely looks things up; if it ever changed the
  // model, const callers would be affected.
  return FindObject(const_cast<TemplateModel&>(model), path);
}

std::vector<BandPath> StackedBands(const TemplateModel& model, int page) {
  std::vector<BandPath> out;
  if (page < 0 || page >= static_cast<int>(model.pages.size())) return out;
  BandPath at{page, {}};
  Stack(model.pages[static_cast<std::size_t>(page)].bands, at, out);
  return out;
}

std::vector<ObjectPath> PageObjects(const TemplateModel& model, int page) {
  std::vector<ObjectPath> out;
  for (const BandPath& b : StackedBands(model, page)) {
    // Not checked for null: the path was just built from this same model.
    const Band* band = FindBand(model, b);
    for (std::size_t i = 0; i < band->objects.size(); ++i) out.push_back({b, static_cast<int>(i)});
  }
  return out;
}

const std::string& ObjectName(const ReportObject& object) {
  // The spelled-out return type keeps this a reference into the object; a deduced one would return
  // a copy.
  return std::visit([](const auto& o) -> const std::string& { return o.name; }, object);
}
RectMM& ObjectRect(ReportObject& object) {
  return std::visit([](auto& o) -> RectMM& { return o.rect; }, object);
}
const RectMM& ObjectRect(const ReportObject& object) {
  return std::visit([](const auto& o) -> const RectMM& { return o.rect; }, object);
}

Selection Selection::OfObjects(std::vector<ObjectPath> objects) {
  Selection s;
  // Orders by page, band indices, then object index. unique removes only adjacent duplicates, so
  // the sort must come first, and the searches below rely on it too.
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  s.objects_ = std::move(objects);
  return s;
}

Selection Selection::OfBand(BandPath band) {
  Selection s;
  s.band_ = std::move(band);
  return s;
}

bool Selection::contains(const ObjectPath& path) const {
  return std::binary_search(objects_.begin(), objects_.end(), path);
}

void Selection::toggle(const ObjectPath& path) {
  // Objects and a band are never selected together, so the band goes even when the object is then
  // removed.
  band_.reset();
  // Finds either the object itself or the place where inserting it keeps the list sorted.
  auto it = std::lower_bound(objects_.begin(), objects_.end(), path);
  if (it != objects_.end() && *it == path) objects_.erase(it);
  else objects_.insert(it, path);
}

void Selection::add(const ObjectPath& path) {
  band_.reset();
  auto it = std::lower_bound(objects_.begin(), objects_.end(), path);
  if (it == objects_.end() || !(*it == path)) objects_.insert(it, path);
}

}  // namespace rpt::design
