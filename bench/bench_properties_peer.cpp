// Section properties against Open CASCADE and a Gauss-Legendre floor, in
// the same iterations (ratio = our time / the peer's; below 1: we are
// faster):
// - Full: our whole property computation (plastic moduli included) of grids
//   of disks and of quarter sectors, every shape moved first so that each
//   one is integrated again, against Open CASCADE's area and inertia
//   (BRepGProp::SurfaceProperties at eps 1e-12) of the same outlines, built
//   as faces from the same rational B-splines;
// - Moments: our area and moments of every arc alone against a plain
//   Gauss-Legendre loop of 10 points per knot span over the same spans;
// - MoveOne: moving one disk of 100 and computing again, against moving
//   them all and computing again (the ratio is the share it costs).
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/section/ArcIntegrals.h"
#include "drevoline/section/CXSectionAnalysis.h"

#ifdef LORIMANT_HAVE_OCCT
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Face.hxx>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A grid (unit pitch) of count shapes of one kind, radius 0.4.
struct Grid {
  CXSectionAnalysis model;
  std::vector<CShapeAnalysis*> shapes;

  Grid(ShapeType kind, int count, int columns, double sweep) {
    for (int i = 0; i < count; ++i) {
      auto* s = new CShapeAnalysis(&model);
      CString name(("g" + std::to_string(i + 1)).c_str());
      s->sector(model.rootSubSection(), &model, name, i % columns, i / columns, 0.4, 0, 0, sweep, 90, kind, 0, 1, 0,
                false);
      shapes.push_back(s);
    }
  }
  // Moves shapes [0, n) by (d, 0): their kept integrals no longer apply.
  void move(int n, double d) {
    Point<double> v(d, 0, 0);
    for (int i = 0; i < n; ++i) shapes[i]->translate(&v);
  }
  // The whole computation, as the program runs it.
  void compute() { benchmark::DoNotOptimize(model.rootSubSection()->forceRecalcProperties()); }
};

#ifdef LORIMANT_HAVE_OCCT
// The shapes' outlines as Open CASCADE faces, arc by arc from the same
// knots, weights and control points.
std::vector<TopoDS_Face> occtFaces(const Grid& g) {
  std::vector<TopoDS_Face> faces;
  for (const CShapeAnalysis* s : g.shapes) {
    BRepBuilderAPI_MakeWire wire;
    POSITION pos = s->boundary->arcs().GetHeadPosition();
    while (pos) {
      const Bspline* arc = s->boundary->arcs().GetNext(pos);
      TColgp_Array1OfPnt poles(1, arc->nPts());
      TColStd_Array1OfReal weights(1, arc->nPts());
      for (int i = 0; i < arc->nPts(); ++i) {
        poles.SetValue(i + 1, gp_Pnt(arc->cpts(i).x, arc->cpts(i).y, 0.0));
        weights.SetValue(i + 1, arc->isRational() ? arc->wts(i) : 1.0);
      }
      std::vector<double> knots;
      std::vector<int> mults;
      for (int i = 0; i < arc->nKts(); ++i) {
        if (!knots.empty() && arc->kts(i) == knots.back())
          ++mults.back();
        else {
          knots.push_back(arc->kts(i));
          mults.push_back(1);
        }
      }
      TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
      TColStd_Array1OfInteger m(1, static_cast<int>(mults.size()));
      for (std::size_t i = 0; i < knots.size(); ++i) {
        k.SetValue(static_cast<int>(i) + 1, knots[i]);
        m.SetValue(static_cast<int>(i) + 1, mults[i]);
      }
      Handle(Geom_BSplineCurve) curve = arc->isRational() ? new Geom_BSplineCurve(poles, weights, k, m, arc->deg())
                                                          : new Geom_BSplineCurve(poles, k, m, arc->deg());
      wire.Add(BRepBuilderAPI_MakeEdge(curve).Edge());
    }
    faces.push_back(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face());
  }
  return faces;
}

// Open CASCADE's area and inertia of every face at eps 1e-12.
double occtProperties(const std::vector<TopoDS_Face>& faces) {
  double total = 0.0;
  for (const TopoDS_Face& f : faces) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(f, props, 1e-12);
    total += props.Mass() + props.MatrixOfInertia().Value(1, 1);
  }
  return total;
}
#endif

// Our full computation against Open CASCADE's area and inertia.
void fullAgainstOcct(benchmark::State& state, ShapeType kind, int count, int columns, double sweep) {
  Grid g(kind, count, columns, sweep);
#ifdef LORIMANT_HAVE_OCCT
  const std::vector<TopoDS_Face> faces = occtFaces(g);
  double ours = 0.0, peer = 0.0, sign = 1.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.move(count, sign * 1e-3);
    g.compute();
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(occtProperties(faces));
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    peer += seconds(t1, t2);
    sign = -sign;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * ours / n;
  state.counters["occt_ms"] = 1e3 * peer / n;
  state.counters["ratio_occt"] = peer > 0.0 ? ours / peer : 0.0;
#else
  for (auto _ : state) g.compute();
  state.SkipWithError("Open CASCADE not found");
#endif
}

void BM_PropertiesDisks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fullAgainstOcct(state, qhtShapeDisk, n, n <= 10 ? 10 : n <= 100 ? 10 : 20, 0);
}
BENCHMARK(BM_PropertiesDisks)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_PropertiesQuarterSectors(benchmark::State& state) {
  fullAgainstOcct(state, qhtShapeSector, static_cast<int>(state.range(0)), 40, 90);
}
BENCHMARK(BM_PropertiesQuarterSectors)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---- area and moments alone against a Gauss-Legendre floor ----

// The 10-point Gauss-Legendre rule on [-1, 1] (Abramowitz and Stegun 25.4.30).
constexpr double kNodes10[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                                0.9739065285171717};
constexpr double kWeights10[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513318376136,
                                  0.0666713443086881};

// The reference: each span's area and moments about the origin with 10
// points, the rational point and derivative by de Boor's recurrence on the
// homogeneous control points (no order check, no span clipping).
void floorMoments(const Bspline& arc, double* m) {
  const int p = arc.deg();
  const double* U = arc.knotVector().GetData();
  for (int k = p; k < arc.nPts(); ++k) {
    const double u0 = U[k], u1 = U[k + 1];
    if (!(u1 > u0)) continue;
    const double h = (u1 - u0) / 2.0, c = (u0 + u1) / 2.0;
    for (int i = 0; i < 10; ++i) {
      const double t = c + h * (i < 5 ? -kNodes10[4 - i] : kNodes10[i - 5]);
      const double w = kWeights10[i < 5 ? 4 - i : i - 5];
      // de Boor on (wx, wy, w) with the last round kept for the derivative.
      double X[20][3];
      for (int j = 0; j <= p; ++j) {
        const double wj = arc.isRational() ? arc.weightArray()[k - p + j] : 1.0;
        const Point<double>& q = arc.controlPoints()[k - p + j];
        X[j][0] = wj * q.x;
        X[j][1] = wj * q.y;
        X[j][2] = wj;
      }
      double D[3] = {0, 0, 0};
      for (int r = 1; r <= p; ++r) {
        if (r == p)
          for (int d = 0; d < 3; ++d) D[d] = p * (X[p][d] - X[p - 1][d]) / (U[k + 1] - U[k]);
        for (int j = p; j >= r; --j) {
          const int i2 = k - p + j;
          const double a = (t - U[i2]) / (U[i2 + p + 1 - r] - U[i2]);
          for (int d = 0; d < 3; ++d) X[j][d] = (1.0 - a) * X[j - 1][d] + a * X[j][d];
        }
      }
      const double W = X[p][2], x = X[p][0] / W, y = X[p][1] / W;
      const double dx = (D[0] - D[2] * x) / W, dy = (D[1] - D[2] * y) / W;
      const double cr = (x * dy - y * dx) * w * h;
      m[0] += cr / 2.0;
      m[1] += x * cr / 3.0;
      m[2] += y * cr / 3.0;
      m[3] += x * x * cr / 4.0;
      m[4] += x * y * cr / 4.0;
      m[5] += y * y * cr / 4.0;
    }
  }
}

void momentsAgainstFloor(benchmark::State& state, ShapeType kind, int count, int columns, double sweep) {
  Grid g(kind, count, columns, sweep);
  std::vector<const Bspline*> arcs;
  for (const CShapeAnalysis* s : g.shapes) {
    POSITION pos = s->boundary->arcs().GetHeadPosition();
    while (pos) arcs.push_back(s->boundary->arcs().GetNext(pos));
  }
  double ours = 0.0, peer = 0.0;
  const Point<double> origin;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    AreaMoments sum;
    for (const Bspline* a : arcs) sum += arcMoments(*a, origin);
    benchmark::DoNotOptimize(sum);
    const auto t1 = Clock::now();
    double m[6] = {0, 0, 0, 0, 0, 0};
    for (const Bspline* a : arcs) floorMoments(*a, m);
    benchmark::DoNotOptimize(m);
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    peer += seconds(t1, t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * ours / n;
  state.counters["floor_ms"] = 1e3 * peer / n;
  state.counters["ratio_floor"] = peer > 0.0 ? ours / peer : 0.0;
}

void BM_MomentsDisks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  momentsAgainstFloor(state, qhtShapeDisk, n, n <= 100 ? 10 : 20, 0);
}
BENCHMARK(BM_MomentsDisks)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_MomentsQuarterSectors(benchmark::State& state) {
  momentsAgainstFloor(state, qhtShapeSector, static_cast<int>(state.range(0)), 40, 90);
}
BENCHMARK(BM_MomentsQuarterSectors)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---- recomputing after one edit ----

void BM_MoveOneDiskOf100(benchmark::State& state) {
  Grid g(qhtShapeDisk, 100, 10, 0);
  g.compute();
  double one = 0.0, all = 0.0, sign = 1.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.move(1, sign * 1e-3);
    g.compute();
    const auto t1 = Clock::now();
    g.move(100, sign * 1e-3);
    g.compute();
    const auto t2 = Clock::now();
    one += seconds(t0, t1);
    all += seconds(t1, t2);
    sign = -sign;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["one_ms"] = 1e3 * one / n;
  state.counters["all_ms"] = 1e3 * all / n;
  state.counters["ratio_one_to_all"] = all > 0.0 ? one / all : 0.0;
}
BENCHMARK(BM_MoveOneDiskOf100)->Unit(benchmark::kMillisecond);

}  // namespace
