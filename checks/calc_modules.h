// The seven calculation modules: the four bill sections (JZBF, JDBF, JSBF, LSBF), the
// project summary (GCHZ), the other items (QTXM) and the sundry works (LXGZ).
#pragma once

#include <string>
#include <string_view>

#include "checks/u_Calculator.h"

namespace morvex {

class TFBFXDataList;

// One bill-item table: the group of its variables, its list and the progress text of
// its rows.
struct TBillSection {
  std::string_view group;
  TFBFXDataList& (*list)(TMXDataBase& data);
  std::string_view progressText;
};

// Publishes G.JAHJ and G.SBHJ (the totals of the table's first row) and G.JAHJ~ and
// G.SBHJ~ (the same fields summed over the later rows whose kind is exactly "2"), all
// with the first row; "0" and no row for an empty table.
class TFBFXCalculator : public TCalculator {
 public:
  explicit TFBFXCalculator(const TBillSection& section) : section_(section) {}

 protected:
  bool Calculate() override;

 private:
  const TBillSection& section_;
};

class TFBFXJZGC : public TFBFXCalculator {
 public:
  TFBFXJZGC();
};
class TFBFXJDGC : public TFBFXCalculator {
 public:
  TFBFXJDGC();
};
class TFBFXJSGC : public TFBFXCalculator {
 public:
  TFBFXJSGC();
};
class TFBFXLSGC : public TFBFXCalculator {
 public:
  TFBFXLSGC();
};

// Publishes one variable per summary row carrying a known code, at once.
class TGCHZ : public TCalculator {
 protected:
  bool Calculate() override;
};

// Publishes the other items' stored and recomputed totals and the total, rate and base
// of the two fee rows.
class TQTXM : public TCalculator {
 public:
  // Turns a fee row's base text into an expression: a to z upper-cased, brackets
  // removed, "G.HJ" replaced by "(G.JAHJ + G.SBHJ)", "G.AZHJ" by "G.JAHJ", then every
  // "G.JAHJ" and "G.SBHJ" put in brackets (G = JZBF, JDBF, JSBF, LSBF in turn).
  static std::string RewriteBaseExpression(std::string_view base);

 protected:
  bool Calculate() override;
};

// Publishes the sundry works' stored totals and the sums of its three sections.
class TLXGZ : public TCalculator {
 protected:
  bool Calculate() override;
};

// Registers the seven modules in the order JZBF, JDBF, JSBF, LSBF, GCHZ, QTXM, LXGZ.
void RegisterCalculators(ICalculatorManager& manager);

}  // namespace morvex
