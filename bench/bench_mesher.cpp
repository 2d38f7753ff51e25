// Our mesher against CGAL's constrained Delaunay mesher on the same
// outlines. CGAL takes no vertex-count target, so its size bound is bisected
// until its vertex count matches ours; both then run in the same iterations.
// Reported per contender: time, peak heap, vertex and triangle counts, the
// minimum angle, the shares of angles below 20, 10 and 1 degrees, the area
// error and validity (every triangle counter-clockwise by the exact
// predicate). Our pipeline, smoothing, element build and the mesh's store
// and load over an in-memory file are timed apart so that a stage growing
// faster than the others shows.
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CModel.h"
#include "analysis/predicates/Predicates.h"
#include "bench/PeakMemory.h"
#include "drevoline/mesh/CCurveResolver.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/ModelStorage.h"
#include "drevoline/tests/mesh_identity_support.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

#ifdef LORIMANT_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

using mesh_identity::kChordTol;
using mesh_identity::P2;
using Triangle = std::array<P2, 3>;
constexpr double kPi = mesh_identity::kOutlinePi;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// ---------------------------------------------------------------------------
// Inputs: the outlines of the mesh identity test, with the digests of the
// meshes the mesher made before its storage and lookups were reworked.

using mesh_identity::Curves;
using mesh_identity::curvesOf;
using mesh_identity::Input;
using mesh_identity::kInputs;
using mesh_identity::Ring;

// The polygon that our curve makes of a ring (near points merged), open.
Ring polygonOf(CCompositeCurve& curve) {
  curve.polygon(true, kChordTol, -1.0);
  Ring r;
  for (INT_PTR i = 0; i < curve.polygonPoints().GetSize(); ++i)
    r.push_back({curve.polygonPoints()[i].x, curve.polygonPoints()[i].y});
  if (r.size() > 1 && r.front() == r.back()) r.pop_back();
  return r;
}

double signedArea(const Ring& r) {
  double a = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const P2& p = r[i];
    const P2& q = r[(i + 1) % r.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return 0.5 * a;
}

// ---------------------------------------------------------------------------
// Quality of a triangle list, the same measure for every contender.

struct Quality {
  long long vertices = 0;
  long long triangles = 0;
  double minAngle = 180.0;                            // degrees
  double below20 = 0.0, below10 = 0.0, below1 = 0.0;  // shares of all angles
  double areaError = 0.0;                             // |sum of areas - polygon area| / polygon area
  bool valid = true;                                  // every triangle counter-clockwise, exactly
};

Quality measure(const std::vector<Triangle>& tris, long long vertices, double exactArea) {
  Quality q;
  q.vertices = vertices;
  q.triangles = static_cast<long long>(tris.size());
  long long n20 = 0, n10 = 0, n1 = 0;
  double area = 0.0;
  for (const Triangle& t : tris) {
    q.valid = q.valid && orient2dexact(t[0].data(), t[1].data(), t[2].data()) > 0.0;
    area += 0.5 * ((t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]));
    for (int k = 0; k < 3; ++k) {
      const P2& a = t[k];
      const P2& b = t[(k + 1) % 3];
      const P2& c = t[(k + 2) % 3];
      const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
      const double deg = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / kPi;
      q.minAngle = std::min(q.minAngle, deg);
      n20 += deg < 20.0;
      n10 += deg < 10.0;
      n1 += deg < 1.0;
    }
  }
  const double angles = 3.0 * static_cast<double>(std::max<long long>(1, q.triangles));
  q.below20 = n20 / angles;
  q.below10 = n10 / angles;
  q.below1 = n1 / angles;
  q.areaError = std::fabs(area - exactArea) / exactArea;
  return q;
}

void report(benchmark::State& state, const std::string& who, const Quality& q, double secs, std::size_t peak) {
  state.counters[who + "_ms"] = 1e3 * secs;
  state.counters[who + "_peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters[who + "_vertices"] = static_cast<double>(q.vertices);
  state.counters[who + "_triangles"] = static_cast<double>(q.triangles);
  state.counters[who + "_min_angle"] = q.minAngle;
  state.counters[who + "_lt20"] = q.below20;
  state.counters[who + "_lt10"] = q.below10;
  state.counters[who + "_lt1"] = q.below1;
  state.counters[who + "_area_err"] = q.areaError;
  state.counters[who + "_valid"] = q.valid ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Ours.

void meshOurs(CMesh& mesh, Curves& c, int extra, const CMetal* metal) {
  mesh_identity::meshCurves(mesh, c, extra, metal);
}

// Whether our mesh is the one the fixture file holds for this case: 1
// identical, 0 different, -1 no digest for it.
double identical(const CMesh& mesh, const Input& input, int extra) {
  static const auto expected =
      mesh_identity::readDigests(LORIMANT_SOURCE_ROOT "/drevoline/tests/data/mesh_identity.txt");
  const auto it = expected.find(mesh_identity::caseName(input.name, extra));
  if (it == expected.end()) return -1;
  const std::string digest = mesh_identity::meshDigest(mesh);
  return it->second.compare(0, digest.size(), digest) == 0 ? 1 : 0;
}

std::vector<Triangle> trianglesOf(const CMesh& mesh, long long& vertices) {
  std::vector<Triangle> tris;
  std::set<const CVertex*> used;
  for (int i = 0; i < mesh.nTriangles; ++i) {
    const CTriangle& t = mesh.triangles[i];
    if (!t.alive) continue;
    tris.push_back({P2{t.vertex0->x, t.vertex0->y}, P2{t.vertex1->x, t.vertex1->y}, P2{t.vertex2->x, t.vertex2->y}});
    used.insert({t.vertex0, t.vertex1, t.vertex2});
  }
  vertices = static_cast<long long>(used.size());
  return tris;
}

// The bytes of the mesh's record arrays as allocated: the part of the
// meshing's peak that the records' own layout fixes (the rest is the
// mesher's working tables).
std::size_t recordBytes(const CMesh& m) {
  return static_cast<std::size_t>(m.vertices.size()) * sizeof(CVertex) +
         static_cast<std::size_t>(m.edges.size()) * sizeof(CEdge) +
         static_cast<std::size_t>(m.triangles.size()) * sizeof(CTriangle) +
         static_cast<std::size_t>(m.segments.size()) * sizeof(CSegment);
}

// Stores mesh in an in-memory file and loads it into a new mesh that finds
// its curves in c (the material through gModel); the bytes stored.
std::size_t storeAndLoad(CMesh& mesh, Curves& c, double& storeSecs, double& loadSecs) {
  const auto t0 = Clock::now();
  CMemFile file(1 << 20);
  {
    CArchive ar(&file, CArchive::store);
    mesh.Serialize(ar);
    ar.Close();
  }
  const auto t1 = Clock::now();
  CMemFile in(file.GetData(), static_cast<UINT>(file.GetLength()));
  CArchive ar(&in, CArchive::load);
  CMesh back;
  back.setModel(&c);
  back.Serialize(ar);
  back.resolveReferences();
  const auto t2 = Clock::now();
  storeSecs += seconds(t0, t1);
  loadSecs += seconds(t1, t2);
  return static_cast<std::size_t>(file.GetLength());
}

// The text of whatever the mesher threw.
std::string refusal() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const char* s) {
    return s;
  } catch (const wchar_t* s) {
    return std::string(s, s + std::wcslen(s));
  } catch (...) {
    return "unknown exception";
  }
}

// ---------------------------------------------------------------------------
// CGAL.

#ifdef LORIMANT_HAVE_CGAL
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Tds =
    CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<K>, CGAL::Delaunay_mesh_face_base_2<K>>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<CDT>;

// Refines the polygons with CGAL's default angle bound (about 20.6
// degrees) and the longest edge at most size.
void meshCgal(CDT& cdt, const std::vector<Ring>& rings, const std::vector<P2>& seeds, double size) {
  for (const Ring& r : rings)
    for (std::size_t i = 0; i < r.size(); ++i)
      cdt.insert_constraint(K::Point_2(r[i][0], r[i][1]),
                            K::Point_2(r[(i + 1) % r.size()][0], r[(i + 1) % r.size()][1]));
  std::vector<K::Point_2> holeSeeds;
  for (const P2& s : seeds) holeSeeds.emplace_back(s[0], s[1]);
  CGAL::refine_Delaunay_mesh_2(cdt, holeSeeds.begin(), holeSeeds.end(), Criteria(0.125, size), false);
}

std::vector<Triangle> trianglesOf(const CDT& cdt) {
  std::vector<Triangle> tris;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (!f->is_in_domain()) continue;
    Triangle t;
    for (int k = 0; k < 3; ++k) t[k] = {f->vertex(k)->point().x(), f->vertex(k)->point().y()};
    tris.push_back(t);
  }
  return tris;
}

long long cgalVertices(const std::vector<Ring>& rings, const std::vector<P2>& seeds, double size) {
  CDT cdt;
  meshCgal(cdt, rings, seeds, size);
  return static_cast<long long>(cdt.number_of_vertices());
}

// The size bound at which CGAL's vertex count comes within 0.5% of target
// (or the closest found in 30 halvings of the bracket, in log scale).
double matchSize(const std::vector<Ring>& rings, const std::vector<P2>& seeds, long long target, double diag) {
  double hi = diag, lo = diag;
  while (cgalVertices(rings, seeds, lo) < target && lo > 1e-6 * diag) lo /= 2.0;
  double best = lo;
  long long bestGap = LLONG_MAX;
  for (int i = 0; i < 30; ++i) {
    const double mid = std::sqrt(lo * hi);
    const long long n = cgalVertices(rings, seeds, mid);
    if (std::llabs(n - target) < bestGap) {
      bestGap = std::llabs(n - target);
      best = mid;
    }
    if (bestGap * 200 <= target) break;
    (n > target ? lo : hi) = mid;
  }
  return best;
}
#endif

void BM_Mesh(benchmark::State& state) {
  const Input& input = kInputs[state.range(0)];
  const int extra = static_cast<int>(state.range(1));
  state.SetLabel(input.name);
  // The material is found by name when a mesh is loaded: the model that
  // owns it is the current one (gModel) while this case runs.
  auto material = std::make_shared<CMetal>();
  material->name = L"steel";
  CModel owner;
  owner.materials.AddTail(material);
  const CMetal& metal = *material;
  Curves curves = curvesOf(input.make());
  std::vector<Ring> rings = {polygonOf(*curves.outer)};
  double exactArea = std::fabs(signedArea(rings[0]));
  for (auto& h : curves.holes) {
    rings.push_back(polygonOf(*h));
    exactArea -= std::fabs(signedArea(rings.back()));
  }
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const P2& p : rings[0]) {
    x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
    y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
  }
  const double diag = std::hypot(x1 - x0, y1 - y0);

  // Ours, once untimed: a refusal is recorded, and the vertex count is
  // the target of CGAL's size bound.
  long long ourVertices = 0;
  bool refused = false;
  {
    CMesh mesh;
    try {
      meshOurs(mesh, curves, extra, &metal);
      trianglesOf(mesh, ourVertices);
      state.counters["ours_identical"] = identical(mesh, input, extra);
    } catch (...) {
      refused = true;
      state.counters["ours_refused"] = 1;
      state.SetLabel(std::string(input.name) + " (ours refused: " + refusal() + ")");
    }
  }
  const std::vector<P2> seeds = input.make().seeds;
#ifdef LORIMANT_HAVE_CGAL
  const double size = refused ? diag / 30.0 : matchSize(rings, seeds, ourVertices, diag);
#endif

  double tOurs = 0.0, tSmooth = 0.0, tElements = 0.0, tStore = 0.0, tLoad = 0.0, tPeer = 0.0;
  std::size_t storedBytes = 0;
  std::string storeRefusal;  // what storing or loading the mesh threw
  Quality ours, peer;
  std::size_t peakOurs = 0, peakPeer = 0, meshPeakOurs = 0, recordsOurs = 0;
  for (auto _ : state) {
    if (!refused) {
      // The element model's storage kept from an earlier build would
      // hide its bytes from the peak: each run's model takes fresh.
      ModelStorage::releaseKept();
      PeakMemory::reset();
      CMesh mesh;
      const auto t0 = Clock::now();
      meshOurs(mesh, curves, extra, &metal);
      const auto t1 = Clock::now();
      meshPeakOurs = PeakMemory::peak();
      recordsOurs = recordBytes(mesh);
      long long v = 0;
      const std::vector<Triangle> tris = trianglesOf(mesh, v);
      const auto t2 = Clock::now();
      mesh.smooth();
      const auto t3 = Clock::now();
      mesh.create2DFEM(1.0);
      const auto t4 = Clock::now();
      peakOurs = PeakMemory::peak();
      if (storeRefusal.empty()) {
        try {
          storedBytes = storeAndLoad(mesh, curves, tStore, tLoad);
        } catch (...) {
          storeRefusal = refusal();
        }
      }
      tOurs += seconds(t0, t1);
      tSmooth += seconds(t2, t3);
      tElements += seconds(t3, t4);
      ours = measure(tris, v, exactArea);
    }
#ifdef LORIMANT_HAVE_CGAL
    PeakMemory::reset();
    const auto t0 = Clock::now();
    CDT cdt;
    meshCgal(cdt, rings, seeds, size);
    tPeer += seconds(t0, Clock::now());
    peakPeer = PeakMemory::peak();
    peer = measure(trianglesOf(cdt), static_cast<long long>(cdt.number_of_vertices()), exactArea);
#endif
  }
  const double n = static_cast<double>(state.iterations());
  if (!refused) {
    report(state, "ours", ours, tOurs / n, peakOurs);
    state.counters["ours_smooth_ms"] = 1e3 * tSmooth / n;
    state.counters["ours_elements_ms"] = 1e3 * tElements / n;
    state.counters["ours_mesh_peak_MB"] = static_cast<double>(meshPeakOurs) / 1e6;
    state.counters["ours_records_MB"] = static_cast<double>(recordsOurs) / 1e6;
    if (storeRefusal.empty()) {
      state.counters["ours_store_ms"] = 1e3 * tStore / n;
      state.counters["ours_load_ms"] = 1e3 * tLoad / n;
      state.counters["ours_stored_MB"] = static_cast<double>(storedBytes) / 1e6;
    } else {
      state.counters["ours_store_refused"] = 1;
      state.SetLabel(std::string(input.name) + " (store/load refused: " + storeRefusal + ")");
    }
  }
#ifdef LORIMANT_HAVE_CGAL
  report(state, "cgal", peer, tPeer / n, peakPeer);
  if (!refused) {
    state.counters["ratio_time"] = tOurs / tPeer;
    state.counters["ratio_peak"] =
        static_cast<double>(peakOurs) / static_cast<double>(std::max<std::size_t>(1, peakPeer));
    // The meshing stretch alone, the one the time ratio measures (the
    // peak above also holds the smoothing and the element model).
    state.counters["ratio_mesh_peak"] =
        static_cast<double>(meshPeakOurs) / static_cast<double>(std::max<std::size_t>(1, peakPeer));
    // The records alone against the same peak: the least the meshing's
    // ratio can come to while the records keep their layout.
    state.counters["ratio_records"] =
        static_cast<double>(recordsOurs) / static_cast<double>(std::max<std::size_t>(1, peakPeer));
  }
#else
  state.counters["cgal_skipped"] = 1;
#endif
}

void meshArgs(benchmark::internal::Benchmark* b) {
  const int inputs = static_cast<int>(sizeof kInputs / sizeof kInputs[0]);
  for (int i = 0; i < inputs; ++i) b->Args({i, 4000});
  // The I-beam across sizes, where a stage growing faster than the
  // others shows.
  for (int extra : {1000, 16000, 64000}) b->Args({2, extra});
}

// The element model's build (create2DFEM) alone, on the I-beam meshed and
// smoothed with range(0) extra nodes, the fastest of three builds (each on
// a mesh of its own): on a shared machine a single build's time swings
// with the load of the moment. growth_exponent (on the larger run): log of
// the time ratio over log of the vertex ratio against the run before it;
// n log n gives a little over 1. page_faults: the fewest pages the process
// touched for the first time during one build (each a fault the system
// serves, whose cost grows with the machine's load), for the spread.
struct ElementRun {
  double vertices = 0.0;
  double seconds = 0.0;
  double cpuSeconds = 0.0;
};

double cpuNow() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
ElementRun g_lastElementRun;

long minorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_ElementModel(benchmark::State& state) {
  const Input& input = kInputs[2];
  const int extra = static_cast<int>(state.range(0));
  state.SetLabel(input.name);
  auto material = std::make_shared<CMetal>();
  material->name = L"steel";
  CModel owner;
  owner.materials.AddTail(material);
  Curves curves = curvesOf(input.make());
  double secs = 1e300, cpu = 1e300;
  long faults = LONG_MAX;
  long long vertices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CMesh mesh;
    meshOurs(mesh, curves, extra, material.get());
    mesh.smooth();
    trianglesOf(mesh, vertices);
    state.ResumeTiming();
    const long f0 = minorFaults();
    const auto t0 = Clock::now();
    const double c0 = cpuNow();
    mesh.create2DFEM(1.0);
    cpu = std::min(cpu, cpuNow() - c0);
    secs = std::min(secs, seconds(t0, Clock::now()));
    faults = std::min(faults, minorFaults() - f0);
    state.PauseTiming();
    state.counters["elements"] = static_cast<double>(mesh.trng3Elements.size());
    state.ResumeTiming();
  }
  const ElementRun run{static_cast<double>(vertices), secs, cpu};
  state.counters["vertices"] = run.vertices;
  state.counters["elements_ms"] = 1e3 * run.seconds;
  state.counters["elements_cpu_ms"] = 1e3 * run.cpuSeconds;
  state.counters["page_faults"] = static_cast<double>(faults);
  if (g_lastElementRun.vertices > 0.0 && run.vertices > g_lastElementRun.vertices) {
    const double sizes = std::log(run.vertices / g_lastElementRun.vertices);
    state.counters["growth_exponent"] = std::log(run.seconds / g_lastElementRun.seconds) / sizes;
    state.counters["cpu_growth_exponent"] = std::log(run.cpuSeconds / g_lastElementRun.cpuSeconds) / sizes;
  }
  g_lastElementRun = run;
}

}  // namespace

BENCHMARK(BM_ElementModel)->Arg(64000)->Arg(256000)->ArgName("extra")->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Mesh)->Apply(meshArgs)->ArgNames({"input", "extra"})->Iterations(1)->Unit(benchmark::kMillisecond);
