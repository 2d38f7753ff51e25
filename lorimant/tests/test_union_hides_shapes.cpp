// Shapes added under a union: the union stands in for every shape below
// it, so a shape added, pasted or moved there would be listed and counted
// nowhere. Each way in is refused with the shape commands' message, and
// the section's area stays what it was.
#include <cmath>

#include "lorimant/automation/CArbitraryShape.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "test_automation_profiles_support.h"

using namespace profile_test;

namespace union_hides_test {

constexpr int kIBeamOrigin = 16;
// The symmetric I-beam: web 10 x 1, outstands 4 x 1.2 of 9-wide flanges, fillets 0.5.
const std::vector<double> kIBeam = {10,  1,   4,   1.2, 9, 1.2, 0.5, 0.5, 90, 4, 1.2, 9,
                                    1.2, 0.5, 0.5, 90,  0, 3,   0,   0,   0,  0, 0};
constexpr const wchar_t* kRefusal = L"You must turn off the union before adding new shapes";

class UnionHidesShapes : public ProfileTest {
 protected:
  HRESULT call(const wchar_t* method, std::vector<COleVariant> args, COleVariant* result = nullptr) {
    excep = EXCEPINFO();
    const DISPID id = ILorimantDispatchTable().GetIDOfName(method);
    return ILorimantDispatchTable().Invoke(*doc, id, DISPATCH_METHOD, std::move(args), result, &excep);
  }
  static COleVariant I2(int v) { return COleVariant(static_cast<short>(v)); }
  HRESULT rectangle(const wchar_t* parent, const wchar_t* name, double x, double y, double w, double h) {
    return call(L"AddRectangle", {COleVariant(parent), COleVariant(name), COleVariant(w), COleVariant(h),
                                  COleVariant(x), COleVariant(y), I2(0), I2(1), COleVariant(0.0), I2(1)});
  }
  // The area of root's section properties.
  double rootArea() {
    EXPECT_EQ(call(L"ComputeGeomSectionProperties", {}), S_OK) << excep.bstrDescription.ToUtf8();
    COleVariant r;
    EXPECT_EQ(call(L"GetValue", {I2(SA_Area)}, &r), S_OK) << excep.bstrDescription.ToUtf8();
    return r.dblVal;
  }
  void expectRefused(HRESULT hr) {
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(excep.wCode, 1);
    EXPECT_EQ(excep.bstrDescription, CString(kRefusal));
  }
};

// Root holds the I-beam profile IB1 (its union on) and a group G of two
// squares whose union is on, with an empty child sub-section C under G.
// Area: the beam's 29.41460 and the squares' 2 (the beam's own figure is
// the profile tests'; here only its staying unchanged counts).
TEST_F(UnionHidesShapes, AddingPastingOrMovingUnderAUnionIsRefusedAndCountsNothing) {
  ASSERT_EQ(build(L"AddIBeam", L"root", L"IB1", kIBeam, kIBeamOrigin), S_OK) << excep.bstrDescription.ToUtf8();
  ASSERT_EQ(call(L"CreateSubSection", {COleVariant(L"G"), COleVariant(L"root")}), S_OK);
  ASSERT_EQ(call(L"CreateSubSection", {COleVariant(L"C"), COleVariant(L"G")}), S_OK);
  ASSERT_EQ(rectangle(L"G", L"g1", 20, 0, 1, 1), S_OK) << excep.bstrDescription.ToUtf8();
  ASSERT_EQ(rectangle(L"G", L"g2", 21, 0, 1, 1), S_OK) << excep.bstrDescription.ToUtf8();
  ASSERT_EQ(rectangle(L"root", L"free", 30, 0, 1, 1), S_OK) << excep.bstrDescription.ToUtf8();
  ASSERT_EQ(call(L"SetCurrentSubSection", {COleVariant(L"G")}), S_OK);
  ASSERT_EQ(call(L"Union", {}), S_OK) << excep.bstrDescription.ToUtf8();
  ASSERT_EQ(call(L"SetCurrentSubSection", {COleVariant(L"root")}), S_OK);
  const double area = rootArea();
  EXPECT_NEAR(area, 29.41460 + 3, 1e-4);
  const INT_PTR shapes = doc->model()->shapes.GetCount();

  expectRefused(rectangle(L"IB1", L"r1", 0, 0, 2, 2));
  expectRefused(rectangle(L"G", L"r2", 20, 2, 1, 1));
  expectRefused(rectangle(L"C", L"r3", 20, 2, 1, 1));
  expectRefused(call(L"AddDisk", {COleVariant(L"IB1"), COleVariant(L"d1"), COleVariant(1.0), COleVariant(4.5),
                                  COleVariant(5.0), I2(-1)}));
  expectRefused(call(L"CopyPasteShape", {COleVariant(L"G"), COleVariant(L"free"), COleVariant(L"free2")}));
  expectRefused(call(L"CopyPasteSubSection", {COleVariant(L"G"), COleVariant(L"IB1"), COleVariant(L"IB2")}));
  expectRefused(call(L"CopyPasteSubSection", {COleVariant(L"C"), COleVariant(L"IB1"), COleVariant(L"IB3")}));
  expectRefused(call(L"ChangeShapeParent", {COleVariant(L"free"), COleVariant(L"IB1")}));
  expectRefused(call(L"GroupAdd", {COleVariant(L"G"), COleVariant(L"free"), COleVariant::FromBool(true)}));
  expectRefused(build(L"AddIBeam", L"G", L"IB4", kIBeam, kIBeamOrigin));
  COleVariant made;
  ASSERT_EQ(call(L"AddArbitraryShape", {COleVariant(L"P1"), I2(1)}, &made), S_OK) << excep.bstrDescription.ToUtf8();
  auto outline = made.GetObject<CArbitraryShape>();
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 1}}) outline->AddPoint(x, y);
  for (const wchar_t* fit : {L"LinearFit", L"SplineFit"}) {
    excep = EXCEPINFO();
    const auto& table = ArbitraryShapeDispatchTable();
    expectRefused(
        table.Invoke(*outline, table.GetIDOfName(fit), DISPATCH_METHOD, {COleVariant(L"IB1")}, nullptr, &excep));
  }
  EXPECT_EQ(doc->model()->findSubSection(L"IB2"), nullptr);
  EXPECT_EQ(doc->model()->findSubSection(L"IB4"), nullptr);
  EXPECT_FALSE(doc->busy);
  EXPECT_EQ(doc->model()->shapes.GetCount(), shapes);
  EXPECT_NEAR(rootArea(), area, 1e-12);

  // Where no union stands above, pasting a profile still counts it.
  ASSERT_EQ(call(L"CopyPasteSubSection", {COleVariant(L"root"), COleVariant(L"IB1"), COleVariant(L"IB5")}), S_OK)
      << excep.bstrDescription.ToUtf8();
  EXPECT_NEAR(rootArea(), area + 29.41460, 1e-4);
}

}  // namespace union_hides_test
