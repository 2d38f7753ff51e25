// The section of the bending dialog's tests: a 4 x 2 rectangle with its
// corners at (0,0) and (4,2), of one US metal, meshed in "root".
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/model/CMetal.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/dialogs/ModelessDialogLogic.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "platform/core/DataExchange.h"

namespace bending_dialog_test {

// A result dialog's window as controls in memory: text cells for the ids
// given (or from first to last), list boxes for the combos with their
// items; work posted to it runs at once.
class MemoryDialogWindow : public DialogWindow {
 public:
  using Combos = std::initializer_list<std::pair<int, std::vector<CString>>>;
  MemoryDialogWindow(ModelessDialogLogic& logic, int first, int last, Combos combos) : m_logic(&logic) {
    for (int id = first; id <= last; ++id)
      if (std::none_of(combos.begin(), combos.end(), [id](const auto& c) { return c.first == id; })) c.Add(id);
    for (const auto& [id, items] : combos) c.AddCombo(id, items, false);
  }
  MemoryDialogWindow(ModelessDialogLogic& logic, std::initializer_list<int> ids) : m_logic(&logic) {
    for (int id : ids) c.Add(id);
  }
  CDialogControls& controls() override { return c; }
  void showWindow() override {
    if (m_logic != nullptr) m_logic->UpdateData(FALSE);
  }
  void destroyWindow() override { m_logic = nullptr; }
  void post(std::function<void()> work) override { work(); }
  CMemoryControls c;

 private:
  ModelessDialogLogic* m_logic;
};

// The metal of the checks: E 10.5e6, G 4e6, yield 60000, ultimate 70000.
inline std::shared_ptr<CMetal> testMetal() {
  auto m = std::make_shared<CMetal>();
  m->name = L"metal";
  m->E(10.5e6);
  m->Gshear(4e6);
  m->Fty_L = m->Fty_LT = m->Fcy_L = m->Fcy_LT = 60000;
  m->Ftu_L = m->Ftu_LT = m->Fcu_L = m->Fcu_LT = 70000;
  m->alpha = {0.002, 0.002, 0.002, 0.002};
  m->nYield = {10, 10, 10, 10};
  m->nUltimate = {10, 10, 10, 10};
  return m;
}

// The stress of the test metal at a strain e by its Ramberg-Osgood curve
// e = s / E + 0.002 (s / 60000)^10, solved by bisection (the curve rises).
inline double testMetalStress(double e) {
  double lo = 0.0, hi = 70000.0 * 2;
  const double strain = std::fabs(e);
  for (int i = 0; i < 200; ++i) {
    const double s = (lo + hi) / 2;
    (s / 10.5e6 + 0.002 * std::pow(s / 60000.0, 10) < strain ? lo : hi) = s;
  }
  return std::copysign((lo + hi) / 2, e);
}

// The test metal's strain at its ultimate stress 70000, where plastic
// bending strains the extreme fibres.
inline double testMetalUltimateStrain() { return 70000.0 / 10.5e6 + 0.002 * std::pow(70000.0 / 60000.0, 10); }

// The moment of the plastic strain field about the mid-height of a
// b x h rectangle of the test metal whose extreme fibres strain e:
// 2 b times the integral over 0..h/2 of s(e y / (h/2)) y dy (Simpson's rule).
inline double testMetalRectangleMoment(double b, double h, double e) {
  const int n = 2000;
  const double c = h / 2, step = c / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double y = i * step;
    const double weight = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    sum += weight * testMetalStress(e * y / c) * y;
  }
  return 2 * b * sum * step / 3;
}

// A rectangle of width x height from the origin, of the test metal, meshed
// in doc's root with nodes extra nodes.
inline void buildRectangle(CXSectionAnalysisDoc& doc, double width, double height, int nodes) {
  doc.setUnitSystem(1);
  CXSectionAnalysis* model = doc.model();
  auto* s = new CShapeAnalysis(model);
  CString n(L"plate");
  s->sector(model->rootSubSection(), model, n, 0, 0, width, height, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
  auto metal = testMetal();
  s->material(metal);
  model->materials.AddTail(metal);
  model->rootSubSection()->meshShape(s, TRNG3, nodes, 0, 0.1, 100000, 0);
}

// The meshed rectangle in doc's root.
inline void buildSection(CXSectionAnalysisDoc& doc) { buildRectangle(doc, 4, 2, 200); }

}  // namespace bending_dialog_test
