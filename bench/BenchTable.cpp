// The performance table (docs/performance.md) from one run: a list of rows, each a text
// of what it measures, its peer and a function that writes its figures
// from the run's results.
#include "bench/BenchTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>

namespace bench_table {

namespace {

using Results = std::vector<Result>;
using Figure = std::optional<double>;

// Names of the two times among the counters a row may ask for.
const char* const kCpuMs = "@cpu_ms";
// valueOf matches these two names before it looks in the counters map, so they read the result's
// own cpuMs and realMs.
const char* const kRealMs = "@real_ms";

// The result of one benchmark instance: the median of its repetitions
// when it ran more than once, else its only run.
const Result* find(const Results& rs, const std::string& function, const std::string& args) {
  // Returns the first matching result flagged as a median. Without one it returns the last
  // matching result, and null when nothing matches.
  const Result* found = nullptr;
  for (const Result& r : rs) {
    if (r.function != function || r.args != args) continue;
    if (r.median) return &r;
    found = &r;
  }
  return found;
}

// Whether r is the result the table reads for its instance (not one of
// several repetitions whose median it reads instead).
bool chosen(const Results& rs, const Result& r) { return find(rs, r.function, r.args) == &r; }

Figure valueOf(const Result& r, const std::string& counter) {
  // A result that carries an error gives no figure at all, not even its times.
  if (!r.error.empty()) return std::nullopt;
  if (counter == kCpuMs) return r.cpuMs;
  if (counter == kRealMs) return r.realMs;
  const auto c = r.counters.find(counter);
  if (c == r.counters.end()) return std::nullopt;
  return c->second;
}

// Gives nothing when no result has this function and these arguments.
Figure value(const Results& rs, const std::string& function, const std::string& args, const std::string& counter) {
  const Result* r = find(rs, function, args);
  return r ? valueOf(*r, counter) : std::nullopt;
}

// v to `digits` significant digits, but never rounding away the units of
// a number of that many digits or more (1,983 stays 1,983, 0.0081 stays).
std::string sig(Figure v, int digits = 2) {
  // A missing, NaN or infinite figure prints as "n/a". markdown counts a row as lacking when its
  // text holds that mark.
  if (!v || !std::isfinite(*v)) return "n/a";
  char buf[64];
  // Example with digits 2: 1.234e-4 prints as "1.2e-04". The loop then drops the exponent's
  // leading zero, giving "1.2e-4".
  if (*v != 0.0 && std::fabs(*v) < 1e-3) {
    // 1.2e-7 rather than a row of zeros.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, *v);
    std::string text(buf);
    const std::size_t e = text.find('e');
    std::size_t digit = e + 2;
    while (digit + 1 < text.size() && text[digit] == '0') text.erase(digit, 1);
    if (text[e + 1] == '+') text.erase(e + 1, 1);
    return text;
  }
  int decimals = 0;
  if (*v != 0.0) {
    // 0.0081 gives magnitude -3 and so 4 decimals, printing "0.0081". 1983 gives magnitude 3 and
    // so 0 decimals, printing "1983". Values of digits or more integer digits are therefore never
    // rounded into their units.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(*v))));
    decimals = std::max(0, digits - 1 - magnitude);
  }
  std::snprintf(buf, sizeof buf, "%.*f", decimals, *v);
  // Thousands apart as the table writes them: 1,983.
  std::string text(buf);
  const std::size_t begin = text[0] == '-' ? 1 : 0;
  // Commas go leftwards from the decimal point while more than three digits lie before it; begin
  // skips a minus sign. Example: "-1234567.5" becomes "-1234,567.5" and then "-1,234,567.5".
  for (std::size_t at = text.find('.') == std::string::npos ? text.size() : text.find('.'); at > begin + 3; at -= 3)
    text.insert(at - 3, 1, ',');
  return text;
}

// The figures of one counter of several instances of a benchmark, "a / b / c".
std::string each(const Results& rs, const std::string& function, std::initializer_list<const char*> args,
                 const std::string& counter, int digits = 2) {
  std::string out;
  for (const char* a : args) {
    // Every argument gives one slot, "n/a" included, so the order of the figures always matches
    // the row's text.
    if (!out.empty()) out += " / ";
    out += sig(value(rs, function, a, counter), digits);
  }
  return out;
}

// A user-level command's CPU and wall-clock time without a window and with
// one picture after it (the benchmark named with "Drawn" after it):
// "a / b ms CPU (c / d ms)".
std::string withAndWithoutPicture(const Results& rs, const std::string& function) {
  // Each of the four figures may be "n/a" on its own, for example when only one of the two
  // benchmarks ran.
  const std::string drawn = function + "Drawn";
  return sig(value(rs, function, "", kCpuMs)) + " / " + sig(value(rs, drawn, "", kCpuMs)) + " ms CPU (" +
         sig(value(rs, function, "", kRealMs)) + " / " + sig(value(rs, drawn, "", kRealMs)) + " ms)";
}

// The least and most of some figures, "a to b" (one figure when they round alike).
std::string spread(const std::vector<double>& values, int digits = 2) {
  if (values.empty()) return "n/a";
  // The extremes are picked before rounding. Example: 0.512 and 0.514 both print as "0.51", so
  // only one figure is shown.
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  const std::string a = sig(*least, digits), b = sig(*most, digits);
  return a == b ? a : a + " to " + b;
}

// A counter of the mesher rows of the inputs other than the I-beam, each
// meshed with 4,000 extra nodes (inputs the mesher refused have none).
std::vector<double> otherInputs(const Results& rs, const std::string& counter) {
  std::vector<double> values;
  for (const Result& r : rs) {
    // Only BM_Mesh rows with 4,000 extra nodes count, the input:2 rows are left out, and only the
    // chosen result of each instance is taken, so repetitions do not add figures.
    if (r.function != "BM_Mesh" || !r.args.ends_with("/extra:4000") || r.args.starts_with("input:2/") || !chosen(rs, r))
      continue;
    // Rows with an error or without the counter drop out, so the spread may cover fewer inputs
    // than the row names.
    if (const Figure v = valueOf(r, counter)) values.push_back(*v);
  }
  return values;
}

// The I-beam mesher rows, by extra nodes.
std::string iBeam(const Results& rs, const std::string& counter, int digits = 2) {
  // The four sizes are in the same order as the row texts that use them.
  return each(rs, "BM_Mesh", {"input:2/extra:1000", "input:2/extra:4000", "input:2/extra:16000", "input:2/extra:64000"},
              counter, digits);
}

std::string predicate(const Results& rs, const char* which) {
  const std::string p = std::string("pred:") + which;
  // The c_str pointers point into temporaries that live to the end of the full expression, which
  // includes the call to each. Example: which "2" gives "pred:2/degenerate:0" and then
  // "pred:2/degenerate:1".
  return each(rs, "BM_Predicates_vs_CGAL", {(p + "/degenerate:0").c_str(), (p + "/degenerate:1").c_str()}, "ratio");
}

std::string fileOpenSpeed(const Results& rs, const char* nodes, const std::string& counter) {
  const std::string n = std::string("nodes:") + nodes;
  // The cold figure comes first, then the warm one, each with three significant digits.
  return each(rs, "BM_FileOpenSpeed", {(n + "/cold:1").c_str(), (n + "/cold:0").c_str()}, counter, 3);
}

std::string nodesOf(const Results& rs, const char* nodes, const std::string& function = "BM_FileOpenSpeed") {
  // The node count is read from the cold instance only.
  const Figure v = value(rs, function, std::string("nodes:") + nodes + "/cold:1", "nodes");
  return sig(v);
}

// Every row that states its time over a limit a test once held.
std::vector<double> limitRatios(const Results& rs) {
  std::vector<double> values;
  // chosen keeps one figure per instance. A result of any function with a limit_ratio counter
  // joins the list.
  for (const Result& r : rs)
    if (chosen(rs, r))
      if (const Figure v = valueOf(r, "limit_ratio")) values.push_back(*v);
  return values;
}

// what and peer are written into the table as they stand; figures builds the third cell from all
// results.
struct Row {
  const char* what;
  const char* peer;
  std::string (*figures)(const Results&);
};

// This order is the order of the table's rows. markdown and selfCheck count rows through std::size
// of this array.
const Row kRows[] = {
    {"mesher, I-beam with fillets, 1,000 / 4,000 / 16,000 / 64,000 vertices",
     "CGAL 5.5 constrained Delaunay mesher, size bound bisected to the same vertex count",
     [](const Results& rs) { return iBeam(rs, "ratio_time"); }},
    {"mesher, the other inputs (square, L-angle, annulus, 100-hole plate, thin channel, near-collinear, "
     "near-duplicate), 4,000 extra nodes",
     "as above", [](const Results& rs) { return spread(otherInputs(rs, "ratio_time")); }},
    {"mesher, peak heap of the meshing / of the whole run with smoothing and the element model", "CGAL's meshing peak",
     [](const Results& rs) {
       // The meshing peaks use three significant digits and the whole-run peaks two.
       return "I-beam " + iBeam(rs, "ratio_mesh_peak", 3) + " and " + iBeam(rs, "ratio_peak") + "; other inputs " +
              spread(otherInputs(rs, "ratio_mesh_peak"), 3) + " / " + spread(otherInputs(rs, "ratio_peak")) +
              "; the mesh's records alone: I-beam " + iBeam(rs, "ratio_records", 3) + ", other inputs " +
              spread(otherInputs(rs, "ratio_records"), 3);
     }},
    {"mesher, smallest angle (degrees, not a ratio), I-beam at 1,000 / 4,000 / 16,000 / 64,000 vertices",
     "CGAL's smallest angle",
     [](const Results& rs) {
       return "ours " + iBeam(rs, "ours_min_angle", 3) + ", CGAL " + iBeam(rs, "cgal_min_angle", 3);
     }},
    {"mesher, the mesh's own store / load, I-beam at 1,000 / 4,000 / 16,000 / 64,000 vertices", "none",
     [](const Results& rs) {
       return "store " + iBeam(rs, "ours_store_ms") + " ms, load " + iBeam(rs, "ours_load_ms") + " ms";
     }},
    {"element model build (`create2DFEM`), I-beam at 64,000 / 256,000 extra vertices, fastest of three builds",
     "none (CPU time)",
     [](const Results& rs) {
       // The exponent is read from the larger instance only; the two build times follow it in
       // brackets.
       return "growth exponent " + sig(value(rs, "BM_ElementModel", "extra:256000", "cpu_growth_exponent"), 3) + " (" +
              each(rs, "BM_ElementModel", {"extra:64000", "extra:256000"}, "elements_cpu_ms") + " ms)";
     }},
    {"section properties with plastic moduli, 10 / 100 / 400 disks, 1,000 quarter sectors",
     "Open CASCADE 7.6 `BRepGProp::SurfaceProperties` (area and inertia only) at eps 1e-12",
     [](const Results& rs) {
       return each(rs, "BM_PropertiesDisks", {"10", "100", "400"}, "ratio_occt") + " / " +
              sig(value(rs, "BM_PropertiesQuarterSectors", "1000", "ratio_occt"));
     }},
    {"area and moments alone, the same sections", "a plain 10-point Gauss-Legendre loop over the same knot spans",
     [](const Results& rs) {
       return each(rs, "BM_MomentsDisks", {"10", "100", "400"}, "ratio_floor") + " / " +
              sig(value(rs, "BM_MomentsQuarterSectors", "1000", "ratio_floor"));
     }},
    {"recomputing after moving one disk of 100", "the full computation of the 100 disks",
     [](const Results& rs) { return sig(value(rs, "BM_MoveOneDiskOf100", "", "ratio_one_to_all")); }},
    {"plate solve, 1,000 / 4,000 / 10,000 / 16,000 nodes", "CHOLMOD 3.0 (simplicial)",
     [](const Results& rs) {
       return each(rs, "BM_SolvePlate", {"1000", "4000", "10000", "16000"}, "ratio_cholmod");
     }},
    {"plate solve, same plates", "Eigen 3.4 SimplicialLLT",
     [](const Results& rs) {
       return each(rs, "BM_SolvePlate", {"1000", "4000", "10000", "16000"}, "ratio_eigen");
     }},
    {"B-spline eval, rational cubic, 10 / 1,000 / 10,000 control points", "de Boor with a binary span search",
     [](const Results& rs) {
       return each(rs, "BM_Eval_vs_deBoor", {"10", "1000", "10000"}, "ratio", 3);
     }},
    {"chain of 1,000 / 8,000 straight arcs built arc by arc", "reading the same arcs' ends and knots into a list",
     [](const Results& rs) {
       return each(rs, "BM_ChainBuild", {"1000", "8000"}, "ratio");
     }},
    {"`intersect`, about 2,000 / 10,000 / 40,000 crossings", "CGAL `compute_intersection_points` (sweep)",
     [](const Results& rs) {
       return each(rs, "BM_Intersect_vs_CGAL", {"45", "100", "200"}, "ratio");
     }},
    {"`inside`, 1,000-corner polygon, 10,000 points", "ray-casting loop",
     [](const Results& rs) { return sig(value(rs, "BM_Inside_vs_RayCasting", "1000", "ratio")); }},
    {"`area()`, 1,000 straight arcs, repeated call / after an edit elsewhere", "shoelace sum",
     [](const Results& rs) {
       return each(rs, "BM_AreaStraight_vs_Shoelace", {"1000/0", "1000/1"}, "ratio");
     }},
    {"`area()`, circle of 1,000 rational quadratic arcs, repeated call / after an edit elsewhere",
     "8-point Gauss–Legendre per span",
     [](const Results& rs) {
       return each(rs, "BM_AreaCurved_vs_GaussLegendre", {"1000/0", "1000/1"}, "ratio");
     }},
    {"orient2d, random / near-degenerate points", "CGAL filtered orientation",
     [](const Results& rs) { return predicate(rs, "0"); }},
    {"orient2dexact, random / near-degenerate points", "CGAL filtered orientation",
     [](const Results& rs) { return predicate(rs, "1"); }},
    {"incircle, random / near-degenerate points", "CGAL filtered `side_of_oriented_circle`",
     [](const Results& rs) { return predicate(rs, "2"); }},
    {"user-level: the program's start in a fresh process, `--version` / an empty `--run` / a `--run` of one "
     "rectangle (which draws)",
     "none (CPU time of the process, mean of its starts)",
     [](const Results& rs) {
       return each(rs, "BM_HeadlessStart", {"start:0", "start:1", "start:2"}, "cpu_ms") + " ms CPU (" +
              each(rs, "BM_HeadlessStart", {"start:0", "start:1", "start:2"}, kRealMs) + " ms)";
     }},
    {"user-level: `AddDisk`, the 10th / 100th / 400th disk", "none (CPU time)",
     [](const Results& rs) {
       return "the 400th " + sig(value(rs, "BM_AddDisk", "400", "cpu_ratio_to_10th"), 3) +
              " times the 10th in CPU time (" + each(rs, "BM_AddDisk", {"10", "100", "400"}, "cpu_ms", 3) + " ms CPU)";
     }},
    {"user-level: the same with one picture drawn per command, as a window's paint draws it", "none",
     [](const Results& rs) {
       return each(rs, "BM_AddDiskDrawn", {"10", "100", "400"}, "cpu_ms") + " ms CPU (" +
              each(rs, "BM_AddDiskDrawn", {"10", "100", "400"}, kRealMs) + " ms)";
     }},
    {"user-level: `Undo` of a 100-disk model, no window / one picture", "none",
     [](const Results& rs) { return withAndWithoutPicture(rs, "BM_Undo100Disks"); }},
    {"user-level: a chain of 1,000 / 4,000 sub-sections, each created under the one before", "none (CPU time)",
     [](const Results& rs) {
       return sig(value(rs, "BM_NestedSubSectionChain", "4000", "growth_ratio"), 3) +
              " times for 4 times the levels (" + each(rs, "BM_NestedSubSectionChain", {"1000", "4000"}, "cpu_ms") +
              " ms CPU, the least of its runs)";
     }},
    {"user-level: `Union` of 40 / 160 overlapping disks in a row", "none (CPU time)",
     [](const Results& rs) {
       return each(rs, "BM_UniteOverlappingDisks", {"40", "160"}, "cpu_ms") +
              " ms CPU, the least of its runs (160 / 40: " +
              sig(value(rs, "BM_UniteOverlappingDisks", "160", "growth_ratio"), 3) + ")";
     }},
    {"user-level: `FileOpen` of an I-beam meshed into 16,042 nodes, no window / one picture", "none",
     [](const Results& rs) { return withAndWithoutPicture(rs, "BM_FileOpenMeshedIBeam"); }},
    {"user-level: `FileOpen` from a real file, pages dropped from the cache (cold) / not (warm)",
     "none (MB per second of wall-clock)",
     [](const Results& rs) {
       return nodesOf(rs, "16000") + " nodes " + fileOpenSpeed(rs, "16000", "MB_per_s") + " MB/s, " +
              nodesOf(rs, "64000") + " nodes " + fileOpenSpeed(rs, "64000", "MB_per_s") +
              " MB/s (per CPU second: " + fileOpenSpeed(rs, "16000", "MB_per_cpu_s") + " and " +
              fileOpenSpeed(rs, "64000", "MB_per_cpu_s") + ")";
     }},
    {"user-level: the first `FileOpen` of a process, each in a fresh child process, from the command to the "
     "document ready / to its first picture; the file's pages dropped from the cache (cold) / not (warm)",
     "none (MB per second of wall-clock; median of 5 children)",
     [](const Results& rs) {
       // The digits default to 3; the times to the first picture ask for 2.
       const auto f = [&](const char* nodes, const std::string& counter, int digits = 3) {
         const std::string n = std::string("nodes:") + nodes;
         return each(rs, "BM_FileOpenFirstInProcess", {(n + "/cold:1").c_str(), (n + "/cold:0").c_str()}, counter,
                     digits);
       };
       const std::string first = "BM_FileOpenFirstInProcess";
       return nodesOf(rs, "16000", first) + " nodes " + f("16000", "MB_per_s") + " MB/s, " +
              nodesOf(rs, "64000", first) + " nodes " + f("64000", "MB_per_s") +
              " MB/s (per CPU second: " + f("16000", "MB_per_cpu_s") + " and " + f("64000", "MB_per_cpu_s") +
              "); to the first picture " + f("16000", "drawn_ms", 2) + " and " + f("64000", "drawn_ms", 2) + " ms (" +
              f("16000", "drawn_cpu_ms", 2) + " and " + f("64000", "drawn_cpu_ms", 2) + " ms CPU)";
     }},
    {"user-level: the windowed program started on the 64,042-node document (a fresh process on the X display), "
     "until its main window shows / until its view shows the mesh",
     "none (wall-clock from the start; median of 3 starts)",
     [](const Results& rs) {
       const auto f = [&](const char* counter) {
         return sig(value(rs, "BM_WindowShowsOpenedDocument", "nodes:64000", counter), 3);
       };
       return f("window_ms") + " / " + f("shown_ms") + " ms";
     }},
    {"user-level: one wheel notch on the 64,042-node I-beam, its picture drawn", "none (CPU time)",
     [](const Results& rs) {
       const auto f = [&](const char* counter, int digits) {
         return sig(value(rs, "BM_WheelZoomMeshed64k", "", counter), digits);
       };
       return f("cpu_ms", 3) + " ms CPU per notch (" + f("drawing_thread_cpu_ms", 3) +
              " ms of it the drawing thread's, the rest the renderer's workers), " + f("rebuilds", 1) +
              " display rebuilds";
     }},
    {"user-level: 30 `TranslateAll` on the 64,042-node I-beam", "none",
     [](const Results& rs) {
       const auto f = [&](const char* counter, int digits = 2) {
         return sig(value(rs, "BM_TranslateAllMeshed64k", "", counter), digits);
       };
       return "per command " + f("cpu_ms_per_command") + " ms CPU (" + f("ms_per_command") + " ms) and " +
              f("MB_added_per_command") + " MB of heap; the undo store holds " + f("undo_MB_after_30", 3) +
              " MB after the 30, peak " + f("peak_MB", 3) + " MB of heap above the opened document";
     }},
    {"user-level: `Undo` of the 64,042-node I-beam after 30 `TranslateAll`, 10 in a row", "none (CPU time)",
     [](const Results& rs) {
       // Each counter of this row is read from the same single instance with empty arguments.
       const auto f = [&](const char* counter) { return sig(value(rs, "BM_TranslateAllMeshed64k", "", counter)); };
       return "median " + f("undo_cpu_ms_median") + " ms CPU (" + f("undo_ms_median") + " ms), the first " +
              f("undo_cpu_ms_first") + ", the most " + f("undo_cpu_ms_most") + " ms CPU";
     }},
    {"user-level: `lorimant /pt` of a 10 x 5 rectangle into a PDF, a fresh process from start to end", "none",
     [](const Results& rs) {
       return sig(value(rs, "BM_PrintToPdfFreshProcess", "", "wall_ms")) + " ms (" +
              sig(value(rs, "BM_PrintToPdfFreshProcess", "", "child_cpu_ms")) + " ms CPU), peak " +
              sig(value(rs, "BM_PrintToPdfFreshProcess", "", "peak_MB"), 3) + " MB resident";
     }},
    {"user-level: Print Preview of a 10 x 5 rectangle, from OK to the preview showing its page",
     "none (wall-clock; median of 3 fresh programs)",
     [](const Results& rs) {
       return sig(value(rs, "BM_PrintPreviewShowsPage", "", "preview_ms"), 3) + " ms (" +
              sig(value(rs, "BM_PrintPreviewShowsPage", "", "program_cpu_ms"), 3) + " ms CPU of the program)";
     }},
    {"storing / loading a section of 1,000 shapes and a 10,006-node mesh through an in-memory file", "none",
     [](const Results& rs) {
       return sig(value(rs, "BM_SectionStore", "", "store_MBps")) + " / " +
              sig(value(rs, "BM_SectionLoad", "", "load_MBps")) + " MB/s";
     }},
    {"times a test once held to a limit: every row with a `limit_ratio` (`bench_limits.cpp`, "
     "`bench_document_limits.cpp`, `bench_refusal_limits.cpp`, the command state of 1,000 picked rectangles)",
     "the limit (time over limit)", [](const Results& rs) { return spread(limitRatios(rs)); }},
};

// A cell's text with the characters Markdown would read as a column break
// escaped.
std::string cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A backslash goes before each bar. Only the figures cell passes through here; what and peer
    // are written as they stand.
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string markdown(const std::vector<Result>& results, const RunInfo& run) {
  std::ostringstream rows;
  std::size_t lacking = 0;
  for (const Row& row : kRows) {
    const std::string figures = row.figures(results);
    // A row counts as lacking when any one of its figures is "n/a", even if the others are
    // present.
    if (figures.find("n/a") != std::string::npos) ++lacking;
    rows << "| " << row.what << " | " << row.peer << " | " << cell(figures) << " |\n";
  }
  const std::size_t total = std::size(kRows);
  std::ostringstream out;
  // The heading differs for full and filtered runs; selfCheck tests both wordings.
  if (selectsAll(run.filter))
    out << "One run of `make bench`";
  else
    out << "A filtered run (`--benchmark_filter=" << run.filter << "`), not a full run of `make bench`,";
  out << " on " << run.date << " from " << run.start << " to " << run.end << " (load average " << sig(run.loadLeast, 3)
      << " to " << sig(run.loadMost, 3) << ", the 1-minute figure sampled " << run.loadSamples
      << " times through the run).";
  if (lacking > 0)
    out << " " << lacking << " of the " << total << " rows lack figures (n/a): their benchmarks "
        << (selectsAll(run.filter) ? "were skipped." : "did not run or were skipped.");
  // The rows were built first so that the lacking count could go into the text above the table.
  out << "\n\n| what | peer | ours / peer (time) |\n|---|---|---|\n" << rows.str();
  return out.str();
}

bool selectsAll(const std::string& filter) {
  // An empty filter, ".", ".*" and "all" all count as a full run.
  return filter.empty() || filter == "." || filter == ".*" || filter == "all";
}

std::string forRun(const std::string& path, const std::string& filter) {
  // A full run keeps its path. A filtered run gets a name of its own, so it does not write over
  // the full run's file.
  if (selectsAll(filter)) return path;
  // The filter's letters, digits and underscores; a dash for any other
  // character (a slash or a bar would not make a file name).
  std::string name;
  // Only the first 60 characters of the filter are used. Example: "BM_Mesh|BM_ElementModel"
  // becomes "BM_Mesh-BM_ElementModel".
  for (char c : filter.substr(0, 60)) name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '-';
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot counts as an extension only after the last slash. So "b.x/table" gets the suffix at its
  // end, while "x.csv" gets it before ".csv".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::size_t at = hasExtension ? dot : path.size();
  return path.substr(0, at) + ".filter-" + name + path.substr(at);
}

std::vector<std::string> selfCheck() {
  std::vector<std::string> failures;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
  };
  const std::size_t total = std::size(kRows);
  const std::string all = std::to_string(total);
  RunInfo full;
  // With no results at all, every row must report itself as lacking.
  const std::string none = markdown({}, full);
  expect(none.starts_with("One run of `make bench` on "), "a full run's heading names the full run");
  expect(none.find(" " + all + " of the " + all + " rows lack figures (n/a): their benchmarks were skipped.") !=
             std::string::npos,
         "a full run without results says that every row lacks figures");
  // One row's figure from a single benchmark: every other row lacks one.
  Result one;
  one.function = "BM_MoveOneDiskOf100";
  // This row reads value(rs, "BM_MoveOneDiskOf100", "", "ratio_one_to_all"). The result's empty
  // arguments match that lookup, and sig(0.25) has magnitude -1 and so 2 decimals, printing
  // "0.25".
  one.counters["ratio_one_to_all"] = 0.25;
  RunInfo filtered;
  filtered.filter = "BM_MoveOneDiskOf100";
  const std::string some = markdown({one}, filtered);
  expect(some.starts_with("A filtered run (`--benchmark_filter=BM_MoveOneDiskOf100`), not a full run of "
                          "`make bench`, on "),
         "a filtered run's heading names its filter");
  expect(some.find(" " + std::to_string(total - 1) + " of the " + all + " rows lack figures") != std::string::npos,
         "a filtered run counts the rows it lacks");
  // The figure has to fill the whole third cell, framed by the bars.
  expect(some.find("| 0.25 |") != std::string::npos, "the row of the benchmark that ran has its figure");
  // The files' names.
  const struct {
    const char* path;
    const char* filter;
    const char* expected;
  } paths[] = {
      {"b/lorimant_bench_table.md", "", "b/lorimant_bench_table.md"},
      {"b/lorimant_bench_table.md", ".", "b/lorimant_bench_table.md"},
      {"b/lorimant_bench_table.md", "all", "b/lorimant_bench_table.md"},
      {"b/lorimant_bench.csv", "BM_Mesh|BM_ElementModel", "b/lorimant_bench.filter-BM_Mesh-BM_ElementModel.csv"},
      {"b.x/table", "BM_A/1", "b.x/table.filter-BM_A-1"},
  };
  for (const auto& p : paths)
    expect(forRun(p.path, p.filter) == p.expected,
           std::string("the file of a run filtered by '") + p.filter + "' is " + p.expected);
  // An empty list means every check held; each entry names one that did not.
  return failures;
}

double loadAverageNow() {
  // This file exists on Linux; its first field is the 1-minute load average.
  std::ifstream in("/proc/loadavg");
  double oneMinute = -1.0;
  // -1 stands for a figure that could not be read.
  if (!(in >> oneMinute)) return -1.0;
  return oneMinute;
}

}  // namespace bench_table
