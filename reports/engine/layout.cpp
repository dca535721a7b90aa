// The band layout: walks the bands over the data sets and fills the display lists.
#include "reports/engine/layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/text/number_format.h"
#include "reports/engine/errors.h"
#include "reports/engine/number_text.h"
#include "reports/engine/report.h"
#include "reports/engine/text_layout.h"

namespace rpt {
namespace {

// Compiles a report's bands and lays them out over the data rows, page by page, into lists of
// drawing items. Preparer does both: it is the scope that resolves names during compiling and the
// context that supplies values during layout. Compile must run first; LayOutAll then resets sums
// and row positions and drives RunDataBand, which calls Place for each row. Place has Build make
// the band at its own origin, then moves it onto the page or breaks the page. The total page count
// comes from a counting pass, from the caller, or from replacing a mark afterwards.
constexpr double kPadX = 2 * kUnitsPerInch / 96;  // 2 px at 96 dpi
constexpr double kPadY = 1 * kUnitsPerInch / 96;
// Slack for comparing positions that are sums of doubles, so a band that fits exactly isn't pushed
// to the next page by rounding.
constexpr double kEps = 0.01;
constexpr double kMinSlice = kUnitsPerInch / 10;  // least progress of a split

double U(double mm) { return mm * kUnitsPerMM; }

bool EqNoCase(std::string_view a, std::string_view b) {
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return low(x) == low(y); });
}

bool IsDataBand(BandKind k) { return k == BandKind::kMasterData || k == BandKind::kDetailData; }

// A paint device of 720 dpi, so that rich-text documents lay out in layout units.
QPaintDevice* LayoutDevice() {
  // One pixel is enough, since only the resolution matters. Made once and kept for the life of the
  // process. Qt wants dots per metre, hence the division by 0.0254 metres per inch.
  static QImage* device = [] {
    auto* img = new QImage(1, 1, QImage::Format_RGB32);
    img->setDotsPerMeterX(static_cast<int>(std::lround(kUnitsPerInch / 0.0254)));
    img->setDotsPerMeterY(static_cast<int>(std::lround(kUnitsPerInch / 0.0254)));
    return img;
  }();
  return device;
}

// Gives the lower edge of each text line in document coordinates; these are the places where
// PlaceSplit may cut.
std::vector<double> LineBottoms(QTextDocument& doc) {
  std::vector<double> out;
  QAbstractTextDocumentLayout* lay = doc.documentLayout();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QRectF br = lay->blockBoundingRect(b);
    QTextLayout* tl = b.layout();
    if (tl == nullptr) continue;
    for (int i = 0; i < tl->lineCount(); ++i) {
      QTextLine l = tl->lineAt(i);
      out.push_back(br.top() + l.y() + l.height());
    }
  }
  // Blocks needn't come in order from top to bottom, for example in table cells side by side, but
  // PlaceSplit relies on ascending values.
  std::sort(out.begin(), out.end());
  return out;
}

// The label used in error messages: the object's name, or else its kind with its line in the
// template.
std::string ObjectOwner(const std::string& name, const char* kind, int line) {
  if (!name.empty()) return name;
  return std::string(kind) + "(第" + morvex::FormatGeneral(static_cast<double>(line)) + "行)";
}

struct CBand;

// Running state of one SUM or COUNT. Feed adds to it for each accepted row of the target band, and
// expressions read the value reached so far through its slot.
struct Aggregate {
  AggregateKind kind = AggregateKind::kSum;
  std::shared_ptr<const Node> arg;
  // Names the object containing the aggregate, so that an error in its argument, raised while
  // another band runs, still points there.
  std::string owner;
  const CBand* target = nullptr;
  const CBand* resetOn = nullptr;  // reset when this band's run starts
  bool resetOnPage = false;
  double sum = 0;
  // For a sum this counts the values added, but only COUNT reads it.
  std::int64_t count = 0;
};

// The compiled side of a template object. It points into the report's model, which must stay in
// place as long as this exists.
struct CObject {
  const ReportObject* obj = nullptr;
  std::string owner;
  TextTemplate text;
  std::optional<QString> constant;  // the text when it has no expression
  // Index into the font cache; stays -1 for pictures and rich text.
  int font = -1;
};

// A band with its names resolved. Bands are held by unique_ptr, so parent, target and resetOn
// pointers survive when the lists around them grow or move.
struct CBand {
  const Band* band = nullptr;
  const CBand* parent = nullptr;
  std::string owner;
  int ds = -1;
  // While this is -1 the band runs over all rows of its data set instead of those matching the
  // master row.
  int keyField = -1;     // in this band's data set
  int masterField = -1;  // in the parent band's data set
  Expr filter;
  std::vector<CObject> objects;
  std::vector<std::unique_ptr<CBand>> children;
};

struct CPage {
  const PageSpec* spec = nullptr;
  std::vector<std::unique_ptr<CBand>> bands;
};

// A band laid out at its own origin, ready to be placed.
struct BandImage {
  double height = 0;
  std::vector<DLItem> items;
  // The rich text that may continue on the next page (at most one per band).
  bool splittable = false;
  QRectF richRect;
  std::shared_ptr<QTextDocument> richDoc;
  double richHeight = 0;
  std::vector<double> richLines;
  Frame richFrame;
};

// Moves an item whatever its type. Text has a baseline and box edges instead of a rectangle, and
// the edges must move along because FillPageCount aligns against them later.
void Shift(DLItem& item, double dx, double dy) {
  std::visit(
      [&](auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, DLText>) {
          it.x += dx;
          it.baseline += dy;
          it.boxLeft += static_cast<float>(dx);
          it.boxRight += static_cast<float>(dx);
        } else {
          it.rect.translate(dx, dy);
        }
      },
      item);
}

// Packs the frame sides into bits: left 1, top 2, right 4, bottom 8. Left and bottom together give
// 9.
std::uint8_t Sides(const Frame& f) {
  return static_cast<std::uint8_t>((f.left ? 1 : 0) | (f.top ? 2 : 0) | (f.right ? 4 : 0) | (f.bottom ? 8 : 0));
}

// Serves one run only: Compile appends to the lists of data sets, pages and aggregates, so each
// entry point below makes a new object.
class Preparer : public CompileScope, public EvalContext {
 public:
  explicit Preparer(const Report& report) : report_(report) {}

  // Lays the report out keeping every page.
  PreparedReport Run() {
    Compile();
    // Needed only when some text computes with the page count. Otherwise one pass is enough, and
    // the marks are filled in below.
    if (twoPass_) knownTotal_ = Count();
    // Count switched this off, so it must be set again before the pass whose pages are kept.
    keepPages_ = true;
    LayOutAll();
    if (!twoPass_) {
      QString total = QString::number(pageNo_);
      for (PreparedPage& page : out_.pages) FillPageCount(page, total);
    }
    return std::move(out_);
  }

  // Compiles the report and lays nothing out.
  void CompileOnly() { Compile(); }

  // Lays the report out keeping no page; returns the page count.
  int CountPages() {
    Compile();
    return Count();
  }

  // Lays the report out handing each page to `sink` with `pageCount` as its total.
  void Stream(int pageCount, PageSink& sink) {
    // No counting pass runs here; pageCount is taken as given, either as the value of TotalPages
    // or as the replacement for the marks.
    Compile();
    if (twoPass_)
      knownTotal_ = pageCount;
    else
      markTotal_ = QString::number(pageCount);
    keepPages_ = false;
    sink_ = &sink;
    LayOutAll();
  }

  // ---- CompileScope
  void resolveField(const std::string& dataset, const std::string& field, int& dsIndex,
                    int& fieldIndex) override {
    dsIndex = FindDataSet(dataset);
    if (dsIndex < 0) throw ExprError(msg::UnknownName(owner_, dataset));
    const ReportDataSet* set = ds_[dsIndex];
    if (set->fields().empty()) {
      fieldIndex = -1;
      return;
    }
    fieldIndex = set->fieldIndex(field);
    if (fieldIndex < 0) throw ExprError(msg::UnknownName(owner_, dataset + ".\"" + field + "\""));
  }

  // Built-in functions are searched first, so a registered function of the same name can't replace
  // one. The result points into the list, which must not change while compiled expressions exist.
  const FunctionDef* function(const std::string& name) override {
    for (const FunctionDef& f : BuiltinFunctions())
      if (EqNoCase(f.name, name)) return &f;
    for (const FunctionDef& f : report_.functions())
      if (EqNoCase(f.name, name)) return &f;
    return nullptr;
  }

  // Chooses the band whose rows are added up and the moment the sum starts again. Without a name,
  // a footer takes its parent band and other bands outside the data take the first master band of
  // the page. A data band must name its target, which can't be itself.
  int addAggregate(AggregateKind kind, std::shared_ptr<const Node> arg, const std::string& band) override {
    const char* fname = kind == AggregateKind::kSum ? "SUM" : "COUNT";
    const CBand* target = nullptr;
    BandKind hk = host_->band->kind;
    if (!band.empty()) {
      target = FindBandByName(band);
      if (target == nullptr) throw ExprError(msg::UnknownName(owner_, band));
    } else if (hk == BandKind::kFooter) {
      target = host_->parent;
    } else if (!IsDataBand(hk)) {
      for (const auto& b : hostPage_->bands)
        if (b->band->kind == BandKind::kMasterData) {
          target = b.get();
          break;
        }
    }
    if (target == nullptr) throw ExprError(msg::AggregateWithoutBand(owner_, fname));
    if (target == host_) throw ExprError(msg::AggregateOverItself(owner_, fname));
    Aggregate a;
    a.kind = kind;
    a.arg = std::move(arg);
    a.owner = owner_;
    a.target = target;
    // Headers, page footers and overlays start again on each page, a footer with each run of its
    // parent, and a data band with each run of the target. For the remaining kinds the value runs
    // on through the whole pass.
    if (hk == BandKind::kPageFooter || hk == BandKind::kPageHeader || hk == BandKind::kColumnHeader ||
        hk == BandKind::kOverlay)
      a.resetOnPage = true;
    else if (hk == BandKind::kFooter)
      a.resetOn = host_->parent;
    else if (IsDataBand(hk))
      a.resetOn = target;
    aggs_.push_back(std::move(a));
    // An index and not a pointer, because the vector may still grow and move its elements.
    return static_cast<int>(aggs_.size()) - 1;
  }

  // ---- EvalContext
  Value field(int dsIndex, int fieldIndex) override {
    const ReportDataSet* set = ds_[dsIndex];
    int row = cur_[dsIndex];
    // An empty data set stands at row 0 with no records, so its fields read as null.
    if (row < 0 || row >= set->recordCount()) return Value();
    return set->at(row, fieldIndex);
  }
  Value variable(const std::string& name) override {
    std::optional<Value> v = report_.variable(name);
    return v ? *v : Value();
  }
  Value page() override { return Value(static_cast<std::int64_t>(pageNo_)); }
  // In two-pass mode this is a number, 0 while counting. Otherwise it is a mark character that
  // FillPageCount later replaces with the count.
  Value totalPages() override {
    if (twoPass_) return Value(static_cast<std::int64_t>(knownTotal_));
    return Value(std::string(kTotalPagesMark));
  }
  Value aggregate(int slot) override {
    const Aggregate& a = aggs_[slot];
    if (a.kind == AggregateKind::kCount) return Value(a.count);
    return Value(a.sum);
  }

 private:
  int FindDataSet(const std::string& name) const {
    for (std::size_t i = 0; i < dsNames_.size(); ++i)
      if (EqNoCase(dsNames_[i], name)) return static_cast<int>(i);
    return -1;
  }

  // Searches the page being compiled, nested bands included, and considers data bands only. The
  // stack replaces recursion.
  const CBand* FindBandByName(const std::string& name) const {
    std::vector<const CBand*> stack;
    for (const auto& b : hostPage_->bands) stack.push_back(b.get());
    while (!stack.empty()) {
      const CBand* b = stack.back();
      stack.pop_back();
      if (IsDataBand(b->band->kind) && EqNoCase(b->band->name, name)) return b;
      for (const auto& c : b->children) stack.push_back(c.get());
    }
    return nullptr;
  }

  // ---- Compiling
  CPage CompilePage(const PageSpec& spec) {
    CPage page;
    page.spec = &spec;
    // The whole band tree exists before any expression is compiled, so an aggregate may name a
    // band that comes later in the template.
    for (const Band& b : spec.bands) page.bands.push_back(MakeBand(b, nullptr));
    // Points to a local object, so it is valid only until this method returns.
    hostPage_ = &page;
    for (auto& b : page.bands) CompileBand(*b);
    return page;
  }

  std::unique_ptr<CBand> MakeBand(const Band& b, const CBand* parent) {
    auto c = std::make_unique<CBand>();
    c->band = &b;
    c->parent = parent;
    c->owner = !b.name.empty() ? b.name
                               : std::string(BandKindName(b.kind)) + "带区(第" + morvex::FormatGeneral(static_cast<double>(b.line)) + "行)";
    for (const Band& child : b.children) c->children.push_back(MakeBand(child, c.get()));
    return c;
  }

  // Resolves the band's data set and key fields, then its filter and objects, then its children.
  // host_ and owner_ tell the scope callbacks which band and object the current expression belongs
  // to.
  void CompileBand(CBand& c) {
    const Band& b = *c.band;
    host_ = &c;
    owner_ = c.owner;
    if (IsDataBand(b.kind)) {
      c.ds = FindDataSet(b.dataset);
      if (c.ds < 0) throw ReportError(msg::UnknownName(c.owner, b.dataset));
      const ReportDataSet* set = ds_[c.ds];
      if (b.kind == BandKind::kDetailData && !b.keyField.empty() && !set->fields().empty()) {
        c.keyField = set->fieldIndex(b.keyField);
        if (c.keyField < 0) throw ReportError(msg::UnknownName(c.owner, b.dataset + ".\"" + b.keyField + "\""));
        // The parent was compiled before its children, so its data set index is already known.
        const ReportDataSet* master = ds_[c.parent->ds];
        if (!master->fields().empty()) {
          c.masterField = master->fieldIndex(b.masterField);
          if (c.masterField < 0)
            throw ReportError(msg::UnknownName(c.owner, c.parent->band->dataset + ".\"" + b.masterField + "\""));
        }
      }
      if (!b.filter.empty()) c.filter = Expr::Compile(b.filter, *this, c.owner);
    }
    for (const ReportObject& o : b.objects) {
      CObject co;
      co.obj = &o;
      host_ = &c;
      if (const auto* t = std::get_if<TextObject>(&o)) {
        co.owner = ObjectOwner(t->name, "文本", t->line);
        owner_ = co.owner;
        co.text = TextTemplate::Compile(t->content, t->literal, *this, co.owner);
        // One such text is enough to switch the whole report to two passes.
        if (co.text.needsSecondPass) twoPass_ = true;
        // A constant text needs no evaluation for each row. The first segment exists because
        // TextTemplate::Compile never returns an empty list.
        if (co.text.isConstant()) co.constant = QString::fromStdString(co.text.segments[0].literal);
        co.font = fonts_.indexOf(t->font);
      } else if (const auto* p = std::get_if<PictureObject>(&o)) {
        co.owner = ObjectOwner(p->name, "图片", p->line);
      } else if (const auto* r = std::get_if<RichTextObject>(&o)) {
        co.owner = ObjectOwner(r->name, "富文本", r->line);
      }
      c.objects.push_back(std::move(co));
    }
    // Comes last because the children overwrite host_ and owner_.
    for (auto& child : c.children) CompileBand(*child);
  }

  void Compile() {
    // Names, sets and current rows share one index, which compiled field nodes store.
    for (const auto& [name, set] : report_.dataSets()) {
      dsNames_.push_back(name);
      ds_.push_back(set);
    }
    cur_.assign(ds_.size(), 0);
    for (const PageSpec& p : report_.model().pages) pages_.push_back(CompilePage(p));
  }

  // A layout pass that keeps no page; returns the page count. Texts that compute with
  // the page count see 0, as in the first of two passes.
  int Count() {
    knownTotal_ = 0;
    keepPages_ = false;
    LayOutAll();
    return pageNo_;
  }

  // ---- Laying out
  // Lays every page out: kept in out_ with keepPages_, else each finished page goes to
  // sink_ (when set) and is let go.
  void LayOutAll() {
    out_ = PreparedReport();
    out_.title = report_.model().title;
    out_.fonts = fonts_.fonts();
    pageNo_ = 0;
    // Sums, key indexes and rows start afresh, so that the counting pass leaves nothing behind for
    // the pass that follows.
    for (Aggregate& a : aggs_) a.sum = 0, a.count = 0;
    indexes_.clear();
    // Outside data bands, as in a title, fields therefore read the first record until a data band
    // moves the row.
    std::fill(cur_.begin(), cur_.end(), 0);
    for (CPage& p : pages_) {
      spec_ = &p;
      firstOfSpec_ = true;
      NewPage();
      for (auto& b : p.bands)
        if (b->band->kind == BandKind::kReportTitle) Place(*b);
      for (auto& b : p.bands)
        if (b->band->kind == BandKind::kMasterData) RunDataBand(*b, nullptr);
      for (auto& b : p.bands)
        if (b->band->kind == BandKind::kReportSummary) Place(*b);
      // Also sets page_ to null, so the NewPage of the next page spec doesn't finish this page a
      // second time.
      FinishPage();
    }
  }

  // Finishes the open page, starts another and puts overlays and headers on it. On return y_ lies
  // below the headers and bottom_ above the space reserved for page footers.
  void NewPage() {
    if (page_ != nullptr) FinishPage();
    // Stops a layout that would otherwise go on filling memory or the sink.
    if (pageNo_ >= kMaxPages)
      throw ReportError("报表页数超过了" + morvex::FormatGeneral(static_cast<double>(kMaxPages)) + "页！");
    const PageSpec& s = *spec_->spec;
    out_.pages.emplace_back();
    page_ = &out_.pages.back();
    page_->width = U(s.paperWidth());
    page_->height = U(s.paperHeight());
    ++pageNo_;
    // Comes after FinishPage has built the previous page's footers, which still read the old sums.
    for (Aggregate& a : aggs_)
      if (a.resetOnPage) a.sum = 0, a.count = 0;
    // Overlays come first in the page's item list and sit at the paper's corner, not inside the
    // margins.
    for (auto& b : spec_->bands)
      if (b->band->kind == BandKind::kOverlay) {
        BandImage img = Build(*b);
        Emit(img, 0, 0);
      }
    contentTop_ = U(s.marginTop);
    y_ = contentTop_;
    double footers = 0;
    for (auto& b : spec_->bands)
      if (b->band->kind == BandKind::kPageFooter) footers += U(b->band->height);
    bottom_ = U(s.paperHeight() - s.marginBottom) - footers;
    // Tells Place to put the band down without any page-break test; a header too tall for the page
    // would otherwise call NewPage from inside NewPage.
    inHeader_ = true;
    for (auto& b : spec_->bands)
      if (b->band->kind == BandKind::kPageHeader && (b->band->repeat || firstOfSpec_)) Place(*b);
    for (auto& b : spec_->bands)
      if (b->band->kind == BandKind::kColumnHeader && (b->band->repeat || firstOfSpec_)) Place(*b);
    inHeader_ = false;
    // Headers don't count as body, so a page holding nothing else is still treated as empty.
    hasBody_ = false;
    firstOfSpec_ = false;
  }

  // Adds the page footers from bottom_ downwards and closes the page. Calling it with no page open
  // does nothing.
  void FinishPage() {
    if (page_ == nullptr) return;
    double y = bottom_;
    for (auto& b : spec_->bands)
      if (b->band->kind == BandKind::kPageFooter) {
        BandImage img = Build(*b);
        Emit(img, U(spec_->spec->marginLeft), y);
        y += img.height;
      }
    page_ = nullptr;
    if (keepPages_) return;
    PreparedPage& done = out_.pages.back();
    // Must come before the page is handed over, since it is dropped right afterwards.
    if (!markTotal_.isEmpty()) FillPageCount(done, markTotal_);
    if (sink_ != nullptr) sink_->take(done, pageNo_ - 1, out_.fonts);
    // At most one page is in memory when pages aren't kept. While counting there is no sink, and
    // the page is simply discarded.
    out_.pages.pop_back();
  }

  // Moves the items out, so the image can be emitted once only.
  void Emit(BandImage& img, double dx, double dy) {
    for (DLItem& item : img.items) {
      Shift(item, dx, dy);
      page_->items.push_back(std::move(item));
    }
    img.items.clear();
  }

  // Puts a band at y_ and moves y_ below it. A band that doesn't fit goes to a new page, unless
  // its rich text can be split from here on; one too tall even for an empty page is cut up.
  void Place(CBand& b) {
    BandImage img = Build(b);
    double left = U(spec_->spec->marginLeft);
    if (inHeader_) {
      Emit(img, left, y_);
      y_ += img.height;
      return;
    }
    // Breaks only if the page already has a body; on an empty page a break would gain nothing.
    // NewPage changes y_, so the tests below measure again.
    if (img.height > 0 && y_ + img.height > bottom_ + kEps && hasBody_ && !img.splittable) NewPage();
    if (img.splittable && y_ + img.height > bottom_ + kEps) {
      PlaceSplit(img, left);
      return;
    }
    if (y_ + img.height > bottom_ + kEps) {
      PlaceOversize(img, left);
      return;
    }
    // A splittable rich text that fits is placed whole with its band.
    if (img.splittable) EmitSlice(img, left, y_ + img.richRect.top(), 0, img.richHeight);
    Emit(img, left, y_);
    y_ += img.height;
    // A band of no height leaves the page counting as empty.
    if (img.height > 0) hasBody_ = true;
  }

  // Places a band taller than a whole page over as many pages as it needs: each page
  // takes the lines that fit whole, frames and fills are cut at the page's end, a
  // picture goes on the page where its top lies.
  void PlaceOversize(BandImage& img, double left) {
    double offset = 0;  // band coordinate where this page's slice starts
    for (;;) {
      // The minimum guarantees progress even when headers and footers leave no room at all.
      double room = std::max(bottom_ - y_, kMinSlice);
      double cut = offset + room;
      bool last = img.height - offset <= room + kEps;
      if (last) cut = img.height;
      for (const DLItem& item : img.items) {
        if (const auto* t = std::get_if<DLText>(&item)) {
          const QFontMetricsF& m = fonts_.metrics(t->font);
          double top = t->baseline - m.ascent(), bottom = t->baseline + m.descent();
          // A line crossing the cut pulls the cut up to its own top. With 1000 units of room and a
          // line from 980 to 1010, the slice ends at 980 and the line opens the next page. A line
          // at the very start of the slice can't do this, or the slice would be empty.
          if (top > offset + kEps && top < cut && bottom > cut + kEps) cut = top;
        }
      }
      if (cut <= offset + kEps) cut = offset + room;
      for (const DLItem& item : img.items) {
        // Works on copies, because a frame or fill may have a part on several pages.
        std::optional<DLItem> part = Slice(item, offset, cut, last);
        if (!part) continue;
        // Band position offset lands at y_ on the current page.
        Shift(*part, left, y_ - offset);
        page_->items.push_back(std::move(*part));
      }
      hasBody_ = true;
      if (last) {
        y_ += img.height - offset;
        return;
      }
      offset = cut;
      NewPage();
    }
  }

  // The part of a band item that lies in [from, to) of the band.
  std::optional<DLItem> Slice(const DLItem& item, double from, double to, bool last) {
    if (const auto* t = std::get_if<DLText>(&item)) {
      double top = t->baseline - fonts_.metrics(t->font).ascent();
      // A text line is never cut; it belongs to the slice where its top lies. The last slice also
      // takes whatever starts at or beyond its end.
      bool mine = top >= from - kEps && (top < to - kEps || last);
      return mine ? std::optional<DLItem>(item) : std::nullopt;
    }
    if (const auto* i = std::get_if<DLImage>(&item)) {
      bool mine = i->rect.top() >= from - kEps && (i->rect.top() < to - kEps || last);
      return mine ? std::optional<DLItem>(item) : std::nullopt;
    }
    // Cuts a rectangle down to the slice and gives nothing when the two don't overlap by more than
    // the tolerance.
    auto clip = [&](QRectF r, bool& cutTop, bool& cutBottom) -> std::optional<QRectF> {
      if (r.bottom() <= from + kEps || r.top() >= to - kEps) return std::nullopt;
      cutTop = r.top() < from - kEps;
      cutBottom = r.bottom() > to + kEps;
      r.setTop(std::max(r.top(), from));
      r.setBottom(std::min(r.bottom(), to));
      return r;
    };
    bool cutTop = false, cutBottom = false;
    if (const auto* f = std::get_if<DLFrame>(&item)) {
      std::optional<QRectF> r = clip(f->rect, cutTop, cutBottom);
      if (!r) return std::nullopt;
      DLFrame out = *f;
      out.rect = *r;
      // A frame cut by a page end is closed there, as a table row is.
      return DLItem(out);
    }
    if (const auto* f = std::get_if<DLFill>(&item)) {
      std::optional<QRectF> r = clip(f->rect, cutTop, cutBottom);
      if (!r) return std::nullopt;
      return DLItem(DLFill{*r, f->color});
    }
    if (const auto* rich = std::get_if<DLRichText>(&item)) {
      std::optional<QRectF> r = clip(rich->rect, cutTop, cutBottom);
      if (!r) return std::nullopt;
      DLRichText out = *rich;
      // Moves the start within the document by the height cut off, so the text goes on where the
      // previous page ended. A rectangle from 100 cut at 700 starts 600 further down.
      out.docTop += r->top() - rich->rect.top();
      out.rect = *r;
      return DLItem(out);
    }
    return std::nullopt;
  }

  // Places a band whose rich text continues over as many pages as it needs, cut
  // between lines.
  void PlaceSplit(BandImage& img, double left) {
    double docTop = 0;
    bool first = true;
    for (;;) {
      // The first slice keeps the rich text's distance from the band's top; later slices begin
      // right at the page's y_.
      double top = first ? img.richRect.top() : 0;
      double room = bottom_ - y_ - top;
      double remaining = img.richHeight - docTop;
      if (remaining <= room + kEps) {
        EmitSlice(img, left, y_ + top, docTop, remaining);
        if (first) {
          // The band's other items appear once, together with the first slice.
          Emit(img, left, y_);
          y_ += img.height;
        } else {
          y_ += remaining;
        }
        hasBody_ = true;
        return;
      }
      double cut = docTop;
      // The bottoms ascend, so the last match is the lowest line that fits. With bottoms at 100,
      // 200, 300 and 400 and 350 of room, the cut is at 300.
      for (double lb : img.richLines)
        if (lb > docTop + kEps && lb <= docTop + room + kEps) cut = lb;
      if (cut <= docTop + kEps) {
        // Not even one line fits here, so the same slice is tried again on a fresh page. If the
        // page is already empty, the cut goes through the line, since another page would offer no
        // more room.
        if (hasBody_) {
          NewPage();
          continue;
        }
        cut = docTop + std::max(room, kMinSlice);
      }
      EmitSlice(img, left, y_ + top, docTop, cut - docTop);
      if (first) Emit(img, left, y_);
      first = false;
      docTop = cut;
      hasBody_ = true;
      NewPage();
    }
  }

  // Shows the document from docTop over the given height. The document itself is shared, not
  // copied, and each slice gets its own closed frame.
  void EmitSlice(const BandImage& img, double left, double y, double docTop, double height) {
    QRectF r(img.richRect.left() + left, y, img.richRect.width(), height);
    page_->items.push_back(DLRichText{r, img.richDoc, docTop, 1.0});
    if (img.richFrame.any())
      page_->items.push_back(DLFrame{r, Sides(img.richFrame), static_cast<float>(U(img.richFrame.width)), 0});
  }

  // Runs a data band over its rows, with nested detail bands after each row and footers at the
  // end. masterKey is null for a band without a key link, which then takes all rows.
  void RunDataBand(CBand& b, const Value* masterKey) {
    ReportDataSet* set = ds_[b.ds];
    if (set->fields().empty() || set->recordCount() == 0) return;
    // Sums tied to this band start again with each run, for instance for each master row.
    for (Aggregate& a : aggs_)
      if (a.resetOn == &b) a.sum = 0, a.count = 0;
    const std::vector<int>* rows = nullptr;
    std::vector<int> all;
    if (masterKey != nullptr && b.keyField >= 0) {
      // The pointer leads into indexes_. Nested bands may add further indexes meanwhile, but
      // neither map type moves its existing elements.
      rows = &DetailRows(b, *masterKey);
    } else {
      all.resize(static_cast<std::size_t>(set->recordCount()));
      for (int i = 0; i < set->recordCount(); ++i) all[static_cast<std::size_t>(i)] = i;
      rows = &all;
    }
    bool any = false;
    for (int r : *rows) {
      cur_[b.ds] = r;
      // The filter reads the row set just above; a rejected row is neither counted nor placed, and
      // its details are skipped.
      if (!b.filter.empty() && !b.filter.eval(*this).toBool()) continue;
      any = true;
      Feed(b);
      Place(b);
      for (auto& child : b.children) {
        if (child->band->kind != BandKind::kDetailData) continue;
        Value key = b.ds >= 0 && child->masterField >= 0 ? set->at(r, child->masterField) : Value();
        RunDataBand(*child, child->keyField >= 0 ? &key : nullptr);
        // A nested band may use the same data set and move its current row, so this row is
        // restored before the next child.
        cur_[b.ds] = r;
      }
    }
    // Without an accepted row the band leaves no footer either.
    if (!any) return;
    for (auto& child : b.children)
      if (child->band->kind == BandKind::kFooter) Place(*child);
  }

  // Makes a comparable key in which a leading byte keeps nulls, numbers and texts apart. Numbers
  // go through double, so an integer 5 and a float 5.0 match. The key is never empty, which leaves
  // the empty string free as the marker in DetailRows.
  static std::string KeyText(const Value& v) {
    if (v.isNull()) return std::string("\x01", 1);
    double d = 0;
    if (v.tryNumber(d)) return "\x02" + morvex::FormatGeneral(d);
    return "\x03" + v.toDisplayText();
  }

  // Finds the rows matching a master value. The index is built on first use in a pass and lists
  // rows in record order, so a report with many master rows doesn't scan the details each time.
  const std::vector<int>& DetailRows(const CBand& b, const Value& key) {
    auto& index = indexes_[{b.ds, b.keyField}];
    if (index.empty()) {
      const ReportDataSet* set = ds_[b.ds];
      for (int r = 0; r < set->recordCount(); ++r) index[KeyText(set->at(r, b.keyField))].push_back(r);
      index[std::string()];  // marks the index as built
    }
    auto it = index.find(KeyText(key));
    static const std::vector<int> kNone;
    return it == index.end() ? kNone : it->second;
  }

  // Adds the current row to each aggregate that targets this band. The argument is evaluated now,
  // while the row is current.
  void Feed(const CBand& b) {
    for (Aggregate& a : aggs_) {
      if (a.target != &b) continue;
      if (a.kind == AggregateKind::kCount) {
        ++a.count;
        continue;
      }
      Value v = EvalNode(*a.arg, *this, a.owner);
      // Null and empty texts are left out, so 10, null and '' add up to 10.
      if (v.isNull() || (v.isText() && v.text().empty())) continue;
      a.sum += v.toNumber();
      ++a.count;
    }
  }

  QString EvalText(const CObject& o, const TextObject& t) {
    if (o.constant) return *o.constant;
    std::string s;
    for (const TextTemplate::Segment& seg : o.text.segments) {
      if (seg.expr.empty()) {
        s += seg.literal;
        continue;
      }
      Value v = seg.expr.eval(*this);
      double d = 0;
      // The object's number format applies to numeric results only, not to truth values or to the
      // literal text around them.
      if (!t.format.empty() && v.tryNumber(d) && v.kind() != Value::Kind::kBool)
        s += FormatNumber(t.format, d);
      else
        s += v.toDisplayText();
    }
    return QString::fromStdString(s);
  }

  // Lays the band out at its own origin in two steps. The first measures each object to find the
  // band's height; the second emits the items, because objects may have to stretch to a height
  // known only when all are measured.
  BandImage Build(CBand& b) {
    BandImage img;
    const Band& band = *b.band;
    double h = U(band.height);
    struct Laid {
      QRectF rect;
      std::vector<TextLine> lines;
      double needed = 0;
      std::shared_ptr<QTextDocument> doc;
    };
    std::vector<Laid> laid(b.objects.size());
    for (std::size_t i = 0; i < b.objects.size(); ++i) {
      const CObject& co = b.objects[i];
      Laid& l = laid[i];
      owner_ = co.owner;
      if (const auto* t = std::get_if<TextObject>(co.obj)) {
        l.rect = QRectF(U(t->rect.left), U(t->rect.top), U(t->rect.width), U(t->rect.height));
        QString text = EvalText(co, *t);
        l.lines = BreakLines(text, co.font, fonts_, l.rect.width() - 2 * kPadX, t->wrap);
        // Text height is the number of lines times the line spacing, plus padding at top and
        // bottom.
        l.needed = static_cast<double>(l.lines.size()) * fonts_.metrics(co.font).lineSpacing() + 2 * kPadY;
      } else if (const auto* p = std::get_if<PictureObject>(co.obj)) {
        l.rect = QRectF(U(p->rect.left), U(p->rect.top), U(p->rect.width), U(p->rect.height));
        l.needed = l.rect.height();
      } else if (const auto* r = std::get_if<RichTextObject>(co.obj)) {
        l.rect = QRectF(U(r->rect.left), U(r->rect.top), U(r->rect.width), U(r->rect.height));
        l.doc = r->document;
        if (l.doc) {
          // Set before the width and size are used, so the document measures in layout units and
          // not in screen pixels.
          l.doc->documentLayout()->setPaintDevice(LayoutDevice());
          l.doc->setTextWidth(l.rect.width());
          l.needed = l.doc->size().height();
        }
      }
      // Pictures never stretch a band. For the others, an object at 5 that needs 40 raises a band
      // of 20 to 45.
      if (band.stretch && !std::holds_alternative<PictureObject>(*co.obj))
        h = std::max(h, l.rect.top() + l.needed);
    }
    img.height = h;
    const double declared = U(band.height);
    for (std::size_t i = 0; i < b.objects.size(); ++i) {
      const CObject& co = b.objects[i];
      Laid& l = laid[i];
      if (band.stretch) {
        // Objects that reach the declared lower edge follow the band down, which keeps
        // neighbouring cells equally tall. Others grow only as far as their own content needs.
        if (l.rect.bottom() >= declared - kEps) l.rect.setBottom(h);
        if (!std::holds_alternative<PictureObject>(*co.obj) && l.needed > l.rect.height())
          l.rect.setHeight(l.needed);
      }
      if (const auto* t = std::get_if<TextObject>(co.obj)) {
        EmitText(img, co, *t, l.rect, l.lines);
      } else if (const auto* p = std::get_if<PictureObject>(co.obj)) {
        EmitPicture(img, *p, l.rect);
        if (p->frame.any())
          img.items.push_back(DLFrame{l.rect, Sides(p->frame), static_cast<float>(U(p->frame.width)), 0});
      } else if (const auto* r = std::get_if<RichTextObject>(co.obj)) {
        // Only the first splittable rich text of a band is held back; further ones are emitted
        // whole below.
        if (r->split && l.doc && !img.splittable) {
          img.splittable = true;
          img.richRect = l.rect;
          img.richDoc = l.doc;
          img.richHeight = l.needed;
          img.richLines = LineBottoms(*l.doc);
          img.richFrame = r->frame;
          // The slice is added when the band is placed.
          img.height = std::max(img.height, l.rect.top() + l.needed);
          // Skips the frame as well, since EmitSlice draws one around each slice.
          continue;
        }
        if (l.doc) img.items.push_back(DLRichText{l.rect, l.doc, 0, 1.0});
        if (r->frame.any())
          img.items.push_back(DLFrame{l.rect, Sides(r->frame), static_cast<float>(U(r->frame.width)), 0});
      }
    }
    return img;
  }

  // Emits the fill, then the lines, then the frame. Lines beyond the height of the box are dropped
  // whole.
  void EmitText(BandImage& img, const CObject& co, const TextObject& t, const QRectF& rect,
                const std::vector<TextLine>& lines) {
    if (t.hasFill) img.items.push_back(DLFill{rect, t.fill});
    const QFontMetricsF& m = fonts_.metrics(co.font);
    double pitch = m.lineSpacing();
    // At least one line is shown even in a box that is too low. With 85 units of inner height and
    // a spacing of 30, two lines fit.
    std::size_t fit = static_cast<std::size_t>(std::max(1.0, std::floor((rect.height() - 2 * kPadY + kEps) / pitch)));
    std::size_t n = std::min(lines.size(), fit);
    double block = static_cast<double>(n) * pitch;
    double top = t.valign == VAlign::kTop      ? rect.top() + kPadY
               : t.valign == VAlign::kCenter   ? rect.top() + (rect.height() - block) / 2
                                               : rect.bottom() - kPadY - block;
    float boxLeft = static_cast<float>(rect.left() + kPadX), boxRight = static_cast<float>(rect.right() - kPadX);
    for (std::size_t i = 0; i < n; ++i) {
      const TextLine& line = lines[i];
      // An empty line takes its height, since positions follow from i, but needs no item.
      if (line.text.isEmpty()) continue;
      DLText d;
      d.text = line.text;
      d.font = static_cast<std::uint16_t>(co.font);
      d.color = t.color;
      d.baseline = top + static_cast<double>(i) * pitch + m.ascent();
      d.x = t.align == HAlign::kLeft     ? boxLeft
          : t.align == HAlign::kCenter   ? (boxLeft + boxRight - line.width) / 2
                                         : boxRight - line.width;
      d.boxLeft = boxLeft;
      d.boxRight = boxRight;
      d.align = static_cast<std::uint8_t>(t.align);
      // The first condition keeps a mark character that came from the data of a text without
      // TotalPages from being replaced.
      d.hasMark = co.text.usesTotalPages && line.text.contains(QChar(0xE000));
      img.items.push_back(std::move(d));
    }
    if (t.frame.any())
      img.items.push_back(DLFrame{rect, Sides(t.frame), static_cast<float>(U(t.frame.width)), 0});
  }

  void EmitPicture(BandImage& img, const PictureObject& p, const QRectF& rect) {
    if (p.image.isNull()) return;
    QRectF target = rect;
    if (p.fit == PictureFit::kKeepAspect && p.image.width() > 0 && p.image.height() > 0) {
      // The smaller factor makes the whole picture fit, and the rest is shared evenly on both
      // sides. A 400 by 400 image in a 200 by 100 box gets 0.25, so it is 100 by 100 and starts 50
      // from the left.
      double s = std::min(rect.width() / p.image.width(), rect.height() / p.image.height());
      QSizeF size(p.image.width() * s, p.image.height() * s);
      target = QRectF(rect.left() + (rect.width() - size.width()) / 2,
                      rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
    } else if (p.fit == PictureFit::kNone) {
      // Natural size at 96 pixels per inch. Whatever goes beyond the box is cut off at the right
      // and bottom, and only the visible part of the image is copied.
      double s = kUnitsPerInch / 96;
      target = QRectF(rect.left(), rect.top(), std::min(rect.width(), p.image.width() * s),
                      std::min(rect.height(), p.image.height() * s));
      QImage part = p.image.copy(0, 0, static_cast<int>(target.width() / s), static_cast<int>(target.height() / s));
      img.items.push_back(DLImage{target, part});
      return;
    }
    // For the remaining fit the target is still the full box, so the picture is stretched to it.
    img.items.push_back(DLImage{target, p.image});
  }

  // Puts `total` in place of the page-count marks of `page`, aligning each text anew.
  void FillPageCount(PreparedPage& page, const QString& total) {
    for (DLItem& item : page.items) {
      auto* t = std::get_if<DLText>(&item);
      if (t == nullptr || !t->hasMark) continue;
      t->text.replace(QChar(0xE000), total);
      t->hasMark = false;
      // The count differs in width from the mark, so centred and right-aligned text gets a new x
      // within its box. Left-aligned text keeps its start.
      double w = fonts_.width(t->font, t->text);
      if (t->align == static_cast<std::uint8_t>(HAlign::kCenter))
        t->x = (t->boxLeft + t->boxRight - w) / 2;
      else if (t->align == static_cast<std::uint8_t>(HAlign::kRight))
        t->x = t->boxRight - w;
    }
  }

  // Held by reference; bands, objects and data sets are pointed to as well, so the report must
  // outlive this object and stay unchanged.
  const Report& report_;
  std::vector<std::string> dsNames_;
  std::vector<ReportDataSet*> ds_;
  // The current row of each data set, moved by RunDataBand and read by field().
  std::vector<int> cur_;
  FontCache fonts_;
  std::vector<Aggregate> aggs_;
  std::vector<CPage> pages_;
  // Keyed by data set and key field, then by KeyText of the value, giving the matching rows.
  std::map<std::pair<int, int>, std::unordered_map<std::string, std::vector<int>>> indexes_;

  // Compiling.
  CBand* host_ = nullptr;
  CPage* hostPage_ = nullptr;
  std::string owner_;
  bool twoPass_ = false;
  int knownTotal_ = 0;

  // Laying out.
  bool keepPages_ = true;
  PageSink* sink_ = nullptr;
  QString markTotal_;   // the page count put in place of the marks of each finished page
  PreparedReport out_;  // the pages kept, or the page in hand
  // Points to the last element of out_.pages, and is null while no page is open.
  PreparedPage* page_ = nullptr;
  CPage* spec_ = nullptr;
  bool firstOfSpec_ = true;
  bool inHeader_ = false;
  // Whether anything below the headers was placed on this page; a page break is worth making only
  // then.
  bool hasBody_ = false;
  double y_ = 0, bottom_ = 0, contentTop_ = 0;
  // Counts from 1 and runs on across the page specs of a report. After a pass it is the total.
  int pageNo_ = 0;
};

}  // namespace

PreparedReport LayOut(const Report& report) { return Preparer(report).Run(); }

int CountPages(const Report& report) { return Preparer(report).CountPages(); }

// Returns the message of the first error found while compiling, or an empty text. Nothing is laid
// out, so errors that arise only from the data's values don't show up here.
std::string CheckTemplate(const Report& report) {
  try {
    Preparer(report).CompileOnly();
  } catch (const ReportError& e) {
    return e.what();
  }
  return {};
}

// Hands pages to the sink one at a time. pageCount should be the report's real total, as
// CountPages gives it, because it is printed without being checked.
void LayOutPages(const Report& report, int pageCount, PageSink& sink) {
  Preparer(report).Stream(pageCount, sink);
}

}  // namespace rpt
