// Refusals that say what to fix: each keeps the program's own words and
// names what it is about (the shape, the material and its values, the
// database, the file and its line) and the cause where the system gives one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drevoline/section/CSubSection.h"
#include "drevoline/tests/test_plastic_support.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "test_document_support.h"

namespace {

namespace fs = std::filesystem;
using document_test::DocumentTest;

// What a call threw, whatever its kind; empty when it threw nothing.
std::string thrownText(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    return e.what();
  } catch (const wchar_t* text) {
    return wideToUtf8(text);
  }
  return {};
}

class MessagesNameTheirSubject : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = std::make_unique<CXSectionAnalysisDoc>();
    doc->hidden = true;
    doc->OnNewDocument();
    doc->MakeCurrent();
  }
  void TearDown() override {
    doc.reset();
    DocumentTest::TearDown();
  }
  // The description of the macro's failure; empty when it ran through.
  std::string failure(const std::string& macro) {
    std::istringstream in(macro);
    std::ostringstream out;
    JournalInterpreter interpreter(DocumentAutomationObject(*doc), out);
    const JournalRunResult r = interpreter.Run(in);
    return r.ok ? std::string() : r.description;
  }
  // The rectangle "Web7" (4 x 2 at the origin) of the root, with metal (none when null).
  CShapeAnalysis* web(std::shared_ptr<CMetal> metal) {
    if (doc->model()->findShape(L"Web7") == nullptr)
      EXPECT_EQ(failure("xscn.AddRectangle \"root\",\"Web7\",4,2,0,0,0,1,0,1\n"), "");
    CShapeAnalysis* shape = doc->model()->findShape(L"Web7");
    shape->material(std::move(metal));
    return shape;
  }
  CSubSection& root() { return *doc->model()->rootSubSection(); }
  fs::path path(const char* name) const { return root_ / name; }

  std::unique_ptr<CXSectionAnalysisDoc> doc;
};

TEST_F(MessagesNameTheirSubject, EachTextCarriesTheNamesItMust) {
  // E 10000, Fy 40, Fu 50, alpha 0.002, n 10: the ultimate strain is
  // Fu/E + alpha (Fu/Fy)^n = 0.005 + 0.002 * 1.25^10 = 0.0236265.
  const auto alloy = plastic_test::uniformMetal(10000, 40, 50, 0.002, 10);
  const fs::path folder = path("out.igs");
  fs::create_directories(folder);
  const fs::path fifo = path("pipe.igs");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path readOnly = path("kept.igs");
  std::ofstream(readOnly) << "kept";
  fs::permissions(readOnly, fs::perms::owner_read);
  const auto writeIges = [&](const fs::path& to) {
    return [this, to] {
      CString name = CString::FromUtf8(to.string());
      CStringA version("1");
      doc->model()->writeIGES(name, version);
    };
  };
  const struct {
    const char* what;
    std::function<std::string()> text;
    const char* start;               // the program's own words
    std::vector<std::string> names;  // what the text must name besides
  } cases[] = {
      {"a shape meshed without a material",
       [&] {
         CShapeAnalysis* shape = web(nullptr);
         return thrownText([&] { root().meshShape(shape, TRNG3, 20, 0, 0.25, 100000, 0); });
       },
       "No material is defined for part.",
       {"\"Web7\"", "ApplyMaterialToShape"}},
      {"a material the database lacks",
       [&] {
         web(nullptr);
         return failure("xscn.CreateDatabase \"" + path("mats.sqldb").string() + "\"\n" +
                        "xscn.ApplyMaterialToAll \"root\",\"7075-T6\"\n");
       },
       "Could not recover material from database",
       {"the database \"" + path("mats.sqldb").string() + "\" holds no material \"7075-T6\"."}},
      {"a strain past the ultimate",
       [&] {
         web(alloy);
         EXPECT_EQ(failure("xscn.MeshShape \"Web7\",TRIANGLE_3NODES,20,0.25,0\n"), "");
         double force = 0, moment = 0, mx = 0, my = 0;
         Point<double> unused;
         return thrownText([&] {
           root().solvePlasticBendingForces(Point<double>(0, 1, 0), 0, 1, 0, 1.0, unused, true, &force, &moment, &mx,
                                            &my);
         });
       },
       "Strain exceeds ultimate.",
       {"\"alloy\"", "ultimate strain 0.0236265", "50", "alpha 0.002, n 10"}},
      {"a strain no stress of the curve reaches",
       [&] { return thrownText([&] { root().solveRambergOsgoodForStress(alloy.get(), 0.5, true, true); }); },
       "Unable to solve for Ramberg Osgood stress value",
       {"\"alloy\"", "strain 0.5", "Ftu 50", "alpha 0.002, n 10"}},
      {"an IGES file written into a folder",
       [&] { return thrownText(writeIges(folder)); },
       "Can't open IGES file for writing: ",
       {"This is not a regular file: " + folder.string() + "."}},
      {"an IGES file written into a FIFO",
       [&] { return thrownText(writeIges(fifo)); },
       "Can't open IGES file for writing: ",
       {"This is not a regular file: " + fifo.string() + "."}},
      {"an IGES file written over a read-only file",
       [&] { return thrownText(writeIges(readOnly)); },
       "Can't open IGES file for writing: ",
       {"Access was denied to " + readOnly.string() + "."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.text();
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    for (const std::string& name : c.names) EXPECT_NE(text.find(name), std::string::npos) << name << " in: " << text;
  }
}

// A malformed parameter record is reported with its text, its line number
// and the file.
TEST_F(MessagesNameTheirSubject, MalformedIgesParameterNamesItsLineAndFile) {
  web(nullptr);
  const fs::path file = path("section.igs");
  CString name = CString::FromUtf8(file.string());
  CStringA version("1");
  doc->model()->writeIGES(name, version);
  // The first parameter line (column 73 "P") gets a field that is no number.
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  int broken = 0;
  for (std::size_t i = 0; i < lines.size() && broken == 0; ++i) {
    if (lines[i].size() > 72 && lines[i][72] == 'P') {
      lines[i].replace(lines[i].find(',') + 1, 1, "#");
      broken = static_cast<int>(i + 1);
    }
  }
  ASSERT_GT(broken, 0);
  std::ofstream out(file);
  for (const std::string& line : lines) out << line << "\n";
  out.close();
  const std::string text = thrownText([&] { doc->model()->readIGES(name, false); });
  EXPECT_EQ(text.rfind("Error reading parametric data section on line:  " + lines[broken - 1].substr(0, 20), 0), 0u)
      << text;
  EXPECT_NE(text.find("(line " + std::to_string(broken) + " of \"" + file.string() + "\")"), std::string::npos) << text;
}

}  // namespace
