// A horizontal header with a band row above the captions: each run of neighbouring
// sections whose model answers one band caption (SettingsTreeModel::BandRole) shares one
// band cell across its width. A model whose sections name no band at all gets no band
// row: the header is then a plain row of captions.
#pragma once

#include <QHeaderView>

#include <utility>

namespace morvex {

class BandedHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit BandedHeader(QWidget* parent = nullptr);

  // True when some section of the model names a band: the band row is then shown.
  bool HasBandRow() const;

  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  // The band caption of a section.
  QString Band(int logicalIndex) const;
  // The first and last visual index of the run of sections of one band around `visual`.
  std::pair<int, int> Run(int visual) const;
};

}  // namespace morvex
