// Every W shape and every WT through the browser and the profile dialog's
// OK: the built profile has the closed-form area of the dimensions AISC
// tabulates, and that lies within 1 % of AISC's own A.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "test_shape_database_support.h"

namespace shape_database_area_test {

using shape_database_test::ShapeDatabaseTest;

// One shape of the CSV: label, type and the figures the area needs (inches).
struct CsvShape {
  std::string label, type;
  double A, d, tw, tf, bf, kdes;
};

std::vector<CsvShape> csvShapes(const std::vector<std::string>& types) {
  std::ifstream in(LORIMANT_AISC_SHAPES_CSV);
  std::string line;
  std::getline(in, line);
  std::vector<CsvShape> shapes;
  while (std::getline(in, line)) {
    std::vector<std::string> c;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) c.push_back(cell);
    if (std::find(types.begin(), types.end(), c[2]) == types.end()) continue;
    // Columns (1-based): A 6, d 7, bf 12, tw 17, tf 20, kdes 25.
    shapes.push_back({c[1], c[2], std::stod(c[5]), std::stod(c[6]), std::stod(c[16]), std::stod(c[19]),
                      std::stod(c[11]), std::stod(c[24])});
  }
  return shapes;
}

// The built area of each shape of types through the dialog of kind, for
// the first or the second half of the CSV's shapes of those types.
void checkAreas(CXSectionAnalysisDoc& doc, int kind, const std::vector<std::string>& types, int half,
                const std::function<std::unique_ptr<CFormedExtrudedDlg>()>& open) {
  const std::vector<CsvShape> all = csvShapes(types);
  ASSERT_EQ(all.size(), 283u);
  const std::size_t middle = all.size() / 2;
  const std::vector<CsvShape> shapes(half == 0 ? all.begin() : all.begin() + middle,
                                     half == 0 ? all.begin() + middle : all.end());
  for (const CsvShape& s : shapes) {
    auto dialog = open();
    CShapeDatabase browser(kind, dialog.get(), 0);
    ASSERT_TRUE(browser.OnSelchangeSectionList(CString::FromUtf8(s.label))) << s.label;
    dialog->OnOK();
    CString name = CString::FromUtf8(s.label);
    const CSubSection* part = doc.model()->findSubSection(name);
    ASSERT_NE(part, nullptr) << s.label;
    ASSERT_TRUE(part->getUnionShapes() != nullptr && !part->getUnionShapes()->IsEmpty()) << s.label;
    CShapeAnalysis* shape = part->getUnionShapes()->GetHead();
    shape->areaProperties();
    const double r = s.kdes - s.tf;
    const double closed = kind == 14 ? 2 * s.bf * s.tf + (s.d - 2 * s.tf) * s.tw + (4 - std::numbers::pi) * r * r
                                     : s.bf * s.tf + (s.d - s.tf) * s.tw + (2 - std::numbers::pi / 2) * r * r;
    EXPECT_NEAR(shape->m_area, closed, 1e-6 * closed) << s.label;
    EXPECT_NEAR(shape->m_area, s.A, 0.01 * s.A) << s.label;
    doc.DeleteSubSectionAndChildShapes(name);
  }
}

// W and WT apart and each in halves: the halves run as entries of their
// own, side by side, since all of one family take longer than a shard.
TEST_F(ShapeDatabaseTest, WShapesOfTheFirstHalfHaveTheirClosedFormArea) {
  doc->setUnitSystem(1);
  checkAreas(*doc, 14, {"W"}, 0, [this] { return openProfile(14); });
}

TEST_F(ShapeDatabaseTest, WShapesOfTheSecondHalfHaveTheirClosedFormArea) {
  doc->setUnitSystem(1);
  checkAreas(*doc, 14, {"W"}, 1, [this] { return openProfile(14); });
}

TEST_F(ShapeDatabaseTest, TeesOfTheFirstHalfHaveTheirClosedFormArea) {
  doc->setUnitSystem(1);
  checkAreas(*doc, 11, {"WT"}, 0, [this] { return openProfile(11); });
}

TEST_F(ShapeDatabaseTest, TeesOfTheSecondHalfHaveTheirClosedFormArea) {
  doc->setUnitSystem(1);
  checkAreas(*doc, 11, {"WT"}, 1, [this] { return openProfile(11); });
}

}  // namespace shape_database_area_test
