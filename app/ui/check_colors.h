// The colours of the check result window, from the colour numbers of the window's design
// (blue-green-red order, 0x00BBGGRR) converted once here.
#pragma once

#include <QColor>

#include <cstdint>

#include "checks/findings_model.h"

namespace morvex::checkcolors {

// A colour number in blue-green-red order as a QColor.
inline QColor FromColorNumber(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

inline const QColor kMoneyGreen = FromColorNumber(0xC0DCC0);  // the tree lines
inline const QColor kGrey = FromColorNumber(8421504);         // a check row while "待检"
inline const QColor kGreen = FromColorNumber(0x008000);
inline const QColor kRed = FromColorNumber(0x0000FF);
inline const QColor kBlue = FromColorNumber(0xFF0000);
inline const QColor kBlack = FromColorNumber(0x000000);
inline const QColor kPurple = FromColorNumber(0x800080);      // `lbl1`
inline const QColor kStyle1 = FromColorNumber(16777192);      // `cxStyle1`'s background

// The colour of a grade or tips label.
inline QColor LabelColor(TGradeColor color) {
  switch (color) {
    case TGradeColor::kGreen: return kGreen;
    case TGradeColor::kBlue: return kBlue;
    case TGradeColor::kRed: return kRed;
    case TGradeColor::kBlack: break;
  }
  return kBlack;
}

}  // namespace morvex::checkcolors
