// Hostile input for the mesher and mesh storage: damaged files, degenerate
// and extreme outlines, and size controls that cannot be met.
#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <limits>

#include "analysis/tests/TestSupport.h"
#include "drevoline/mesh/CCurveResolver.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/tests/test_mesher_support.h"
#include "test_mesh_support.h"

using mesher_test::P;
using test_support::Bytes;

namespace {

class CurveResolver : public CCurveResolver {
public:
    CCompositeCurve* findCompositeCurve(double, double, const CString&) override { return curve; }
    CCompositeCurve* curve = nullptr;
};

// Runs fn; how it failed: "end of file" for the archive's end-of-file
// exception, else a description of what it threw ("" when nothing).
template <class F>
std::string failure(F fn)
{
    try {
        fn();
    } catch (const CArchiveException& e) {
        return e.m_cause == CArchiveException::endOfFile ? "end of file" : "archive cause " + std::to_string(e.m_cause);
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "something else";
    }
    return "";
}

}  // namespace

TEST(MeshReview, EveryTruncatedFileFailsCleanly)
{
    mesher_test::Outline o{mesher_test::polygonCurve({P(0, 0), P(2, 0), P(2, 0.5), P(0.5, 0.5), P(0.5, 2), P(0, 2)}),
                           {}};
    auto m = mesher_test::meshOutline(o, 20);
    m->create2DFEM(1.0);
    m->updateName(CString("sq"));
    auto steel = mesh_test::metal("Steel");
    mesh_test::ScopedModel model(steel);
    m->setMaterial(steel);
    m->addLocalSizeControl(0.5, 0.5, 0.25, 0.1);
    CurveResolver resolver;
    resolver.curve = o.outer.get();
    const Bytes bytes = test_support::stored([&](CArchive& ar) { m->Serialize(ar); });

    // Every cut in the header, the first records and the finite-element part,
    // and every 13th in between (loading is slow under the sanitizer).
    const std::size_t size = bytes.size();
    ASSERT_GT(size, 1200u);
    for (std::size_t n = 1; n < size; n += (n < 400 || n > size - 800) ? 1 : 13) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        CMesh back;
        back.model = &resolver;
        // A file cut anywhere ends inside a value, which the archive
        // refuses, or after a count of records that the rest cannot hold,
        // which the mesh refuses first: nothing else.
        const std::string outcome = failure([&] {
            test_support::loaded(cut, [&](CArchive& ar) { back.Serialize(ar); });
            back.resolveReferences();
        });
        EXPECT_TRUE(outcome == "end of file" || outcome == "exception: Bad file") << n << ": " << outcome;
    }
}

// A control whose circle over its size is beyond any array the mesh could
// hold is refused like any other oversized mesh; it must not wrap around.
TEST(MeshReview, UnmeetableSizeControlsAreRefused)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][2] = {{1.0, 1e-12}, {1.0, 1e-200}, {1e30, 0.1}, {nan, 0.1}, {inf, 0.1}};
    for (const auto& c : cases) {
        CMesh m;
        m.addLocalSizeControl(0.5, 0.5, c[0], c[1]);
        EXPECT_EQ(mesh_test::logicText([&] { m.alloc(10, 0); }), "Invalid mesh size") << c[0] << " " << c[1];
    }
    // A control of size 0 asks for no allowance: alloc(10, 0) keeps its 26.
    CMesh m;
    m.addLocalSizeControl(0.5, 0.5, 1.0, 0.0);
    m.alloc(10, 0);
    EXPECT_EQ(m.ultNodes, 26);
}

// Outlines far from the unit scale, with a re-entrant notch, or that cannot
// be meshed: each meshes soundly or is refused with its own message. The
// bow tie's two crossing sides cannot both be edges without a node where
// they cross, which the mesher does not make; the strip thinner than the
// merge distance collapses into spikes.
TEST(MeshReview, ExtremeOutlinesMeshSoundlyOrAreRefused)
{
    struct Case {
        const char* what;
        mesher_test::Pts pts;
        double spacing;
        const char* refusal;  // "" for a sound mesh
    };
    Case cases[] = {
        {"huge", mesher_test::rectangle(1e8, 1e8, 1e8 + 2e6, 1e8 + 1e6), 1e4, ""},
        {"tiny", mesher_test::rectangle(0, 0, 2e-2, 1e-2), 1e-4, ""},
        {"notch", {P(0, 0), P(2, 0), P(2, 2), P(1, 1), P(1, 2), P(0, 2)}, 0.05, ""},
        {"bow tie", {P(0, 0), P(1, 1), P(1, 0), P(0, 1)}, 0.05, mesher_test::kNoRoom},
        {"as thin as the merge distance", {P(0, 0), P(10, 0), P(10, 1e-3), P(0, 1e-3)}, 0.05, ""},
        {"thinner than the merge distance", {P(0, 0), P(10, 0), P(10, 5e-4), P(0, 5e-4)}, 0.05, mesher_test::kTooSharp},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        mesher_test::Outline o{mesher_test::polygonCurve(c.pts), {}};
        std::unique_ptr<CMesh> m;
        const std::string msg = mesher_test::failure([&] { m = mesher_test::meshOutline(o, 200, c.spacing); });
        EXPECT_EQ(msg, c.refusal);
        if (msg.empty())
            mesher_test::expectSoundMesh(*m, o.polygonArea(), 0);
    }
}

// A hole that lies along the outline's side or crosses it: sides that
// overlap or cross cannot all be edges without nodes where they meet, so
// each is refused as such, never a crash.
TEST(MeshReview, HolesTouchingOrCrossingTheOutline)
{
    const std::pair<double, const char*> cases[] = {{0.0, mesher_test::kNoRoom}, {3.0, mesher_test::kNoRoom}};
    for (const auto& [x0, refusal] : cases) {
        SCOPED_TRACE(x0);
        mesher_test::Outline o{mesher_test::polygonCurve(mesher_test::rectangle(0, 0, 4, 4)), {}};
        o.holes.push_back(mesher_test::polygonCurve(mesher_test::rectangle(x0, 1, x0 + 2, 3, true)));
        std::unique_ptr<CMesh> m;
        const std::string msg = mesher_test::failure([&] { m = mesher_test::meshOutline(o, 200); });
        EXPECT_EQ(msg, refusal);
        if (msg.empty())
            mesher_test::expectSoundMesh(*m, o.polygonArea(), 1);
    }
}
