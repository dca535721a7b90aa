// A horizontal header with a band row.
#include "app/ui/banded_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "app/ui/settings_tree_model.h"

namespace morvex {

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // Runs are built from visual neighbours, so letting the user drag sections could tear a band
  // apart.
  setSectionsMovable(false);
  setSectionsClickable(false);
  setDefaultAlignment(Qt::AlignCenter);
}

bool BandedHeader::HasBandRow() const {
  for (int section = 0; section < count(); ++section)
    if (!Band(section).isEmpty()) return true;
  return false;
}

QSize BandedHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // The band row is as high as the caption row: a plain height of 24 becomes 48, which
  // paintSection halves again.
  if (HasBandRow()) size.setHeight(2 * size.height());
  return size;
}

QString BandedHeader::Band(int logicalIndex) const {
  return model() != nullptr
             ? model()->headerData(logicalIndex, orientation(), SettingsTreeModel::BandRole).toString()
             : QString();
}

std::pair<int, int> BandedHeader::Run(int visual) const {
  const QString band = Band(logicalIndex(visual));
  int first = visual;
  int last = visual;
  // Hidden sections are stepped over whatever their band, so a hidden column does not split a run:
  // bands A, hidden B, A give one run from 0 to 2.
  while (first > 0 && (isSectionHidden(logicalIndex(first - 1)) || Band(logicalIndex(first - 1)) == band))
    --first;
  while (last + 1 < count() &&
         (isSectionHidden(logicalIndex(last + 1)) || Band(logicalIndex(last + 1)) == band))
    ++last;
  return {first, last};
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!HasBandRow()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  const int half = rect.height() / 2;
  // The caption takes the lower half and any odd pixel: a height of 25 gives 12 to the band and 13
  // to the caption.
  const QRect captionRect = rect.adjusted(0, half, 0, 0);
  QHeaderView::paintSection(painter, captionRect, logicalIndex);

  // The band cell spans the run; each section paints its own part of it.
  const auto [first, last] = Run(visualIndex(logicalIndex));
  // The cell is measured over the whole run, so its text is centred alike whichever section
  // paints. For sections 60 and 80 wide starting at 0 it spans 0 to 140. The parameter hides the
  // method logicalIndex, hence `this->`.
  const int left = sectionViewportPosition(this->logicalIndex(first));
  const int right = sectionViewportPosition(this->logicalIndex(last)) +
                    sectionSize(this->logicalIndex(last));
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = QRect(left, rect.top(), right - left, half);
  option.text = Band(logicalIndex);
  option.textAlignment = Qt::AlignCenter;
  option.position = QStyleOptionHeader::Middle;
  painter->save();
  // Clipping keeps this section from painting over its neighbours; save and restore stop the clip
  // from reaching later drawing.
  painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
  style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->restore();
}

}  // namespace morvex
