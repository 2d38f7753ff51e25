// IGES files as other programs write them, composed here record by record
// from their entities: a solid's boundary representation (solid, shell,
// face, loops, edge and vertex lists), broken pointers, and files that hold
// nothing to import.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/Globals.h"
#include "drevoline/iges/IgesImport.h"
#include "drevoline/section/CXSectionAnalysis.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace test_iges_foreign {

// One entity: its type, its parameters after the type, its form, the
// parameter data pointer its directory entry gives (0: the right one) and
// its transformation matrix pointer.
struct Entity {
  int type;
  std::string parameters;
  int form = 0;
  int pointer = 0;
  int matrix = 0;
};

std::string line80(std::string data, char letter, int sequence) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%c%7d\n", letter, sequence);
  data.resize(72, ' ');
  return data + tail;
}

// The parameter record "type,parameters;" cut at commas into lines of at
// most 64 columns, each ending with the entry's directory pointer.
std::vector<std::string> parameterLines(const Entity& e, int directory) {
  const std::string record = std::to_string(e.type) + (e.parameters.empty() ? "" : "," + e.parameters) + ";";
  std::vector<std::string> lines;
  std::string current;
  size_t start = 0;
  while (start < record.size()) {
    size_t end = record.find(',', start);
    end = end == std::string::npos ? record.size() : end + 1;
    const std::string field = record.substr(start, end - start);
    if (current.size() + field.size() > 64) {
      lines.push_back(current);
      current.clear();
    }
    current += field;
    start = end;
  }
  lines.push_back(current);
  for (std::string& l : lines) {
    char pointer[16];
    std::snprintf(pointer, sizeof pointer, "%8d", directory);
    l.resize(64, ' ');
    l += pointer;
  }
  return lines;
}

// A whole file: Start, Global (inches), Directory (entity i on lines 2i-1
// and 2i), Parameter and Terminate sections.
std::string igesFile(const std::vector<Entity>& entities) {
  std::string file = line80("Composed by a test from its entities", 'S', 1);
  file += line80("1H,,1H;,4HTest,7Hfixture,4HTest,3H1.0,32,38,6,308,15,,1.0,1,2HIN,1,0.01,", 'G', 1);
  file += line80("15H20261213.120000,0.0001,30.0,1Ha,1Hb,11,0;", 'G', 2);
  std::string directory, parameters;
  int pline = 1;
  for (size_t i = 0; i < entities.size(); ++i) {
    const Entity& e = entities[i];
    const int de = static_cast<int>(2 * i + 1);
    const std::vector<std::string> lines = parameterLines(e, de);
    char d[80];
    std::snprintf(d, sizeof d, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", e.type, e.pointer != 0 ? e.pointer : pline, 0, 0, 0, 0,
                  e.matrix, 0, "00000000");
    directory += line80(d, 'D', de);
    std::snprintf(d, sizeof d, "%8d%8d%8d%8d%8d%24s%8d", e.type, 0, 0, static_cast<int>(lines.size()), e.form, "", 0);
    directory += line80(d, 'D', de + 1);
    for (const std::string& l : lines) parameters += line80(l, 'P', pline++);
  }
  char t[80];
  std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", 1, 2, static_cast<int>(2 * entities.size()), pline - 1);
  return file + directory + parameters + line80(t, 'T', 1);
}

// The outcome of importing a composed file into a fresh model.
struct Imported {
  std::wstring failure;       // the text the import was refused with
  std::vector<double> areas;  // signed: holes negative
  double net = 0.0;
};

Imported importFile(const std::string& text) {
  const std::string path = testing::TempDir() + "lorimant_iges_foreign.igs";
  std::ofstream(path, std::ios::binary) << text;
  Imported out;
  CXSectionAnalysis model;
  const EUnitSystem saved = gUnitSystem;
  gUnitSystem = USCS;
  CString name(path.c_str());
  CaptureStderr();
  try {
    model.readIGES(name, true);
  } catch (const wchar_t* refusal) {
    out.failure = refusal;
  }
  GetCapturedStderr();
  gUnitSystem = saved;
  POSITION pos = model.shapes.GetHeadPosition();
  while (pos) {
    CShapeAnalysis* s = model.shapes.GetNext(pos);
    out.areas.push_back(s->area());
    out.net += s->area();
    delete s;
  }
  std::remove(path.c_str());
  return out;
}

// A 20 x 10 plate with a hole of radius 2 at (5, 5) and one of radius 1.5
// at (14, 5), as a solid's boundary: the plate's edges are lines (one used
// against its direction), the first hole one rational B-spline circle used
// reversed, the second two half circles, each used reversed.
std::vector<Entity> brepPlate() {
  const std::string w = "0.70710678118654757";
  return {
      {110, "0.,0.,0.,20.,0.,0."},    // 1
      {110, "20.,0.,0.,20.,10.,0."},  // 3
      {110, "0.,10.,0.,20.,10.,0."},  // 5
      {110, "0.,10.,0.,0.,0.,0."},    // 7
      {126, "8,2,1,1,0,0,0.,0.,0.,.25,.25,.5,.5,.75,.75,1.,1.,1.,1.," + w + ",1.," + w + ",1.," + w + ",1.," + w +
                ",1.,7.,5.,0.,7.,7.,0.,5.,7.,0.,3.,7.,0.,3.,5.,0.,3.,3.,0.,5.,3.,0.,7.,3.,0.,7.,5.,0.,"
                "0.,1.,0.,0.,1."},                                                                          // 9
      {100, "0.,14.,5.,15.5,5.,12.5,5."},                                                                   // 11
      {100, "0.,14.,5.,12.5,5.,15.5,5."},                                                                   // 13
      {502, "7,0.,0.,0.,20.,0.,0.,20.,10.,0.,0.,10.,0.,7.,5.,0.,15.5,5.,0.,12.5,5.,0.", 1},                 // 15
      {504, "7,1,15,1,15,2,3,15,2,15,3,5,15,4,15,3,7,15,4,15,1,9,15,5,15,5,11,15,6,15,7,13,15,7,15,6", 1},  // 17
      {508, "4,0,17,1,1,0,0,17,2,1,0,0,17,3,0,0,0,17,4,1,0", 1},  // 19: the plate
      {508, "1,0,17,5,0,0", 1},                                   // 21: hole of radius 2
      {508, "2,0,17,7,0,0,0,17,6,0,0", 1},                        // 23: hole of radius 1.5
      {108, "0.,0.,1.,0.,0,0.,0.,0.,0."},                         // 25
      {510, "25,3,1,19,21,23", 1},                                // 27
      {514, "1,27,1", 1},                                         // 29
      {186, "29,1,0"},                                            // 31
  };
}

// The same plate standing in the x-z plane: its curves are drawn in x-y
// and turned up by a matrix (entity 33), its vertices given where they stand.
std::vector<Entity> uprightBrepPlate() {
  std::vector<Entity> e = brepPlate();
  for (size_t i = 0; i < 7; ++i) e[i].matrix = 33;
  e[7].parameters = "7,0.,0.,0.,20.,0.,0.,20.,0.,10.,0.,0.,10.,7.,0.,5.,15.5,0.,5.,12.5,0.,5.";
  e.push_back({124, "1.,0.,0.,0.,0.,0.,-1.,0.,0.,1.,0.,0."});  // 33: (x, y, z) -> (x, -z, y)
  return e;
}

const double kPlateArea = 200.0 - std::numbers::pi * (2.0 * 2.0 + 1.5 * 1.5);

// Every loop of the face is read: the plate is the solid, the circles its
// holes; a plate standing upright is laid into the x-y plane first.
TEST(IgesForeign, SolidBoundaryGivesThePlateWithItsHoles) {
  for (const auto& [plane, file] : {std::pair{"x-y", brepPlate()}, std::pair{"x-z", uprightBrepPlate()}}) {
    SCOPED_TRACE(plane);
    const Imported in = importFile(igesFile(file));
    EXPECT_EQ(in.failure, L"");
    ASSERT_EQ(in.areas.size(), 3u);
    EXPECT_NEAR(in.areas[0], 200.0, 1e-12);
    EXPECT_NEAR(in.areas[1], -4.0 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(in.areas[2], -2.25 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(in.net, kPlateArea, 1e-9);
  }
}

// The plate with one thing broken: the import is refused, naming the entity.
TEST(IgesForeign, BrokenSolidBoundariesAreRefusedNamingTheEntity) {
  struct Case {
    const char* broken;
    size_t entity;  // index into brepPlate()
    std::string parameters;
    int pointer;
    const wchar_t* text;
  } cases[] = {
      {"dangling parameter pointer", 0, "0.,0.,0.,20.,0.,0.", 99999999,
       L"IGES entity 1 (type 110): its parameter data pointer 99999999 does not name its record, which starts on "
       L"parameter line 1"},
      {"edge list that is not there", 9, "4,0,99,1,1,0,0,17,2,1,0,0,17,3,0,0,0,17,4,1,0", 0,
       L"IGES entity 19 (type 508): its edge list pointer 99 names no entity of the file"},
      {"loop pointer to a line", 13, "25,3,1,19,21,1", 0,
       L"IGES entity 27 (type 510): its loop pointer 1 names an entity of type 110, not 508"},
      {"shell naming no face", 14, "1,28,1", 0,
       L"IGES entity 29 (type 514): its face pointer 28 names no entity of the file"},
      {"solid naming no shell", 15, "27,1,0", 0,
       L"IGES entity 31 (type 186): its shell pointer 27 names an entity of type 510, not 514"},
      {"edge whose curve is longer", 8,
       "7,1,15,1,15,3,3,15,2,15,3,5,15,4,15,3,7,15,4,15,1,9,15,5,15,5,11,15,6,15,7,13,15,7,15,6", 0,
       L"IGES entity 17 (type 504): the curve of edge 1 does not run from its start vertex to its end vertex"},
      {"vertex that is not there", 8,
       "7,1,15,1,15,9,3,15,2,15,3,5,15,4,15,3,7,15,4,15,1,9,15,5,15,5,11,15,6,15,7,13,15,7,15,6", 0,
       L"IGES entity 17 (type 504): vertex 9 of vertex list 15 does not exist"},
      {"edge that is not there", 10, "1,0,17,8,0,0", 0,
       L"IGES entity 21 (type 508): edge 8 of edge list 17 does not exist"},
      {"loop left open", 9, "3,0,17,1,1,0,0,17,2,1,0,0,17,3,0,0", 0,
       L"IGES entity 19 (type 508): the loop does not close"},
      {"loop whose edges do not join", 11, "2,0,17,7,0,0,0,17,5,0,0", 0,
       L"IGES entity 23 (type 508): edge 5 of edge list 17 does not join the edge before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken);
    std::vector<Entity> file = brepPlate();
    file[c.entity].parameters = c.parameters;
    file[c.entity].pointer = c.pointer;
    const Imported in = importFile(igesFile(file));
    EXPECT_EQ(in.failure, c.text);
    EXPECT_TRUE(in.areas.empty());
    EXPECT_TRUE(importedShapes.empty());
  }
}

// Two faces of one solid in parallel planes (a body in space, no section).
TEST(IgesForeign, FacesInTwoPlanesAreRefused) {
  std::vector<Entity> file = brepPlate();
  file.push_back({110, "0.,0.,5.,1.,0.,5."});                            // 33
  file.push_back({110, "1.,0.,5.,0.,1.,5."});                            // 35
  file.push_back({110, "0.,1.,5.,0.,0.,5."});                            // 37
  file.push_back({502, "3,0.,0.,5.,1.,0.,5.,0.,1.,5.", 1});              // 39
  file.push_back({504, "3,33,39,1,39,2,35,39,2,39,3,37,39,3,39,1", 1});  // 41
  file.push_back({508, "3,0,41,1,1,0,0,41,2,1,0,0,41,3,1,0", 1});        // 43
  file.push_back({510, "25,1,1,43", 1});                                 // 45
  file[14].parameters = "2,27,1,45,1";
  const Imported in = importFile(igesFile(file));
  EXPECT_EQ(in.failure, L"The faces of the IGES solid do not lie in one plane: only a plane section can be imported");
  EXPECT_TRUE(in.areas.empty());
}

// A 4 x 2 rectangle of four lines closed by a composite curve (entity 9),
// which bounds a trimmed surface (entity 15) of the plane 13.
std::vector<Entity> trimmedRectangle() {
  return {
      {110, "0.,0.,0.,4.,0.,0."},                    // 1
      {110, "4.,0.,0.,4.,2.,0."},                    // 3
      {110, "4.,2.,0.,0.,2.,0."},                    // 5
      {110, "0.,2.,0.,0.,0.,0."},                    // 7
      {102, "4,1,3,5,7"},                            // 9
      {142, "1,13,0,9,1"},                           // 11
      {108, "0.,0.,1.,0.,0,0.,0.,0.,0."},            // 13
      {144, "13,1,0,11"},                            // 15
      {124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0."},  // 17: the identity
  };
}

// The rectangle as composite curve alone (no surface).
std::vector<Entity> rectangle() {
  std::vector<Entity> e = trimmedRectangle();
  e.resize(5);
  return e;
}

// Pointers that lead nowhere, to the wrong kind of entity or back where
// they come from: the import is refused naming the entity, never left
// with what the pointer would have given.
TEST(IgesForeign, PointersThatLeadNowhereAreRefusedNamingTheEntity) {
  EXPECT_NEAR(importFile(igesFile(rectangle())).net, 8.0, 1e-12);
  EXPECT_NEAR(importFile(igesFile(trimmedRectangle())).net, 8.0, 1e-12);
  std::vector<Entity> moved = trimmedRectangle();
  moved[0].matrix = 17;
  EXPECT_NEAR(importFile(igesFile(moved)).net, 8.0, 1e-12);  // through the identity matrix
  using Edit = void (*)(std::vector<Entity>&);
  struct Case {
    const char* broken;
    std::vector<Entity> (*file)();
    Edit edit;
    const wchar_t* text;
  } cases[] = {
      {"composite naming itself", rectangle, [](std::vector<Entity>& f) { f[4].parameters = "4,1,3,5,9"; },
       L"Failed to read composite curve 9: member 9 is the composite curve itself"},
      {"composite naming nothing", rectangle, [](std::vector<Entity>& f) { f[4].parameters = "4,1,3,5,99999999"; },
       L"Failed to read composite curve 9: member 99999999 is not in the file"},
      {"matrix pointer to nothing", rectangle, [](std::vector<Entity>& f) { f[0].matrix = 99; },
       L"IGES entity 1 (type 110): its transformation matrix pointer 99 names no entity of type 124"},
      {"matrix pointer to a line", rectangle, [](std::vector<Entity>& f) { f[0].matrix = 3; },
       L"IGES entity 1 (type 110): its transformation matrix pointer 3 names no entity of type 124"},
      {"composite's matrix pointer to itself", rectangle, [](std::vector<Entity>& f) { f[4].matrix = 9; },
       L"IGES entity 9 (type 102): its transformation matrix pointer 9 names no entity of type 124"},
      {"matrix naming itself", trimmedRectangle,
       [](std::vector<Entity>& f) {
         f[0].matrix = 17;
         f[8].matrix = 17;
       },
       L"IGES entity 17 (type 124): its transformation matrix pointer 17 names a further matrix, which is not read"},
      {"trimmed surface naming a line", trimmedRectangle, [](std::vector<Entity>& f) { f[7].parameters = "13,1,0,3"; },
       L"Failed to read trimmed surface 15: its boundary pointer 3 names no curve on a surface (type 142)"},
      {"curve on the surface naming nothing", trimmedRectangle,
       [](std::vector<Entity>& f) { f[5].parameters = "1,13,0,99,1"; },
       L"Failed to read trimmed surface 15: the model-space curve pointer 99 of entity 11 names no entity of the "
       L"file"},
      {"trimming composite naming itself", trimmedRectangle,
       [](std::vector<Entity>& f) { f[4].parameters = "4,1,3,5,9"; },
       L"Failed to read trimmed surface 15: its boundary curve 9: member 9 is the composite curve itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken);
    std::vector<Entity> file = c.file();
    c.edit(file);
    const Imported in = importFile(igesFile(file));
    EXPECT_EQ(in.failure, c.text);
    EXPECT_TRUE(in.areas.empty());
  }
}

// A file that yields no outline is refused, naming what was not read.
TEST(IgesForeign, AnImportOfNoOutlineIsRefused) {
  struct Case {
    const char* file;
    std::vector<Entity> entities;
    const wchar_t* text;
  } cases[] = {
      {"no entities", {}, L"The IGES file holds no closed outline to import."},
      {"an open line", {{110, "0.,0.,0.,4.,0.,0."}}, L"The IGES file holds no closed outline to import."},
      {"a point and a text",
       {{116, "1.,2.,0.,0"}, {110, "0.,0.,0.,4.,0.,0."}, {212, "1,4,1.,1.,1,0.,0.,0,0,0.,0.,0.,4Habcd"}},
       L"The IGES file holds no closed outline to import (entity types not read: 116, 212)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Imported in = importFile(igesFile(c.entities));
    EXPECT_EQ(in.failure, c.text);
    EXPECT_TRUE(in.areas.empty());
  }
}

}  // namespace test_iges_foreign
