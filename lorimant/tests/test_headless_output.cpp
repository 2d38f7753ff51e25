// What `lorimant --run` prints, run as a user runs it: the statements, the
// values, the files written and the journal on standard output, everything
// else on standard error; and the journal's own file, never shared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "platform/tests/PrivateDevice.h"

namespace test_headless_output {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class HeadlessOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("lorimant_output_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "work");
    fs::create_directories(folder / "home");
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the program on macro (written to folder/work/m.bas) in folder/work,
  // or in where, with HOME at folder/home. environment: further
  // NAME='value' settings of the run.
  ProgramRun run(const std::string& macro, const std::string& arguments = "--run m.bas",
                 const std::string& environment = "", fs::path where = {}) {
    std::ofstream(folder / "work" / "m.bas", std::ios::binary) << macro;
    if (where.empty()) where = folder / "work";
    const std::string command = "cd '" + where.string() + "' && env -u DISPLAY " + environment + "HOME='" +
                                (folder / "home").string() + "' ASAN_OPTIONS=detect_leaks=0 '" + LORIMANT_PROGRAM +
                                "' " + arguments + " > ../out 2> ../err";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(folder / "out"), slurp(folder / "err")};
  }

  fs::path folder;
};

TEST_F(HeadlessOutput, DemoPrintsOnlyItsReport) {
  const ProgramRun r =
      run(slurp(fs::path(LORIMANT_TEST_DATA).parent_path().parent_path().parent_path() / "examples" / "demo.bas"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Unrecognized"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("Unrecognized"), std::string::npos) << r.err;
  const std::string work = fs::canonical(folder / "work").string();
  EXPECT_NE(
      r.out.find("Wrote " + work + "/demo.xml\nWrote " + work + "/demo.igs\nWrote " + work + "/demo.qhscn\nJournal "),
      std::string::npos)
      << r.out;
  // Every line is a statement, a value, a file, the journal or the end.
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const bool known = line.rfind("xscn.", 0) == 0 || line.rfind("polygon", 0) == 0 || line.rfind("Set ", 0) == 0 ||
                       line.find(" = ") != std::string::npos || line.rfind("Wrote ", 0) == 0 ||
                       line.rfind("Journal ", 0) == 0 || line.rfind("Units: ", 0) == 0 ||
                       line.rfind("Lorimant: the macro ", 0) == 0;
    EXPECT_TRUE(known) << line;
  }
}

TEST_F(HeadlessOutput, WroteListsTheFilesOfTheMethodsOnly) {
  fs::create_directories(folder / "work" / "other");
  std::ofstream(folder / "work" / "kept.txt") << "already here";
  const ProgramRun r =
      run("xscn.SetUnitSystem QHT_SI\n"
          "xscn.AddRectangle \"root\",\"R\",2,1,0,0,0,1,0,1\n"
          "xscn.FileSave \"other/r.qhscn\"\n"
          "xscn.FileSave \"other/r.qhscn\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string saved = fs::canonical(folder / "work" / "other" / "r.qhscn").string();
  EXPECT_EQ(count(r.out, "Wrote "), 1u) << r.out;
  EXPECT_NE(r.out.find("Wrote " + saved + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("kept.txt"), std::string::npos);
  EXPECT_EQ(r.out.find("m.bas\n"), std::string::npos) << "the macro itself is no file the run wrote";
}

TEST_F(HeadlessOutput, FailedRunStillNamesItsJournal) {
  const ProgramRun r = run("xscn.SetUnitSystem QHT_SI\nxscn.FileOpen \"missing.qhscn\"\nxscn.ClearAll\n");
  EXPECT_EQ(r.status, 1);
  const std::size_t at = r.out.find("Journal ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string journal = r.out.substr(at + 8, r.out.find('\n', at) - at - 8);
  EXPECT_TRUE(fs::exists(journal)) << journal;
  EXPECT_NE(r.err.find("m.bas:2: xscn.FileOpen \"missing.qhscn\""), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("finished"), std::string::npos);
  EXPECT_EQ(r.out.find("ClearAll"), std::string::npos) << "ran past the failure";
}

// The run goes on to the macro's end and keeps what it saved, but a run
// whose record of the work was lost is no success: it ends with status 1
// (it used to end with 0, as if nothing were wrong), after one line on
// standard error naming the folder and the cause.
TEST_F(HeadlessOutput, UnwritableJournalIsReportedOnceAndFailsTheRun) {
  std::ofstream(folder / "home" / "temp") << "a file where the journal folder should be";
  const ProgramRun r =
      run("xscn.SetUnitSystem QHT_SI\nx = 0.1\n"
          "xscn.AddRectangle \"root\",\"R\",2,1,0,0,0,1,0,1\nxscn.FileSave \"kept.qhscn\"\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
  EXPECT_EQ(r.err, "Lorimant: the journal of this run is not written: " + (folder / "home" / "temp").string() +
                       ": File exists.\n");
  EXPECT_NE(r.out.find("x = 0.1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Journal "), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_regular_file(folder / "work" / "kept.qhscn"));
  EXPECT_NE(r.out.find("Wrote " + fs::canonical(folder / "work" / "kept.qhscn").string() + "\n"), std::string::npos)
      << r.out;
}

TEST_F(HeadlessOutput, HelpListAndVersion) {
  ProgramRun r = run("", "--help AddIBeam");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("25. flangeRadius (Double)"), std::string::npos) << r.out;
  r = run("", "-h");
  EXPECT_EQ(r.status, 0);
  // Where a user starts: the switches and the units of each system.
  for (const char* text : {"lorimant --run [FILE]", "QHT_SI every number is in cm, N, N·cm and kPa",
                           "after QHT_USCS (and until a system is set) in in, lbf, lbf·in and psi"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << " in\n" << r.out;
  r = run("", "--list");
  EXPECT_NE(r.out.find("  QHT_USCS = 1\n"), std::string::npos);
  r = run("", "--version");
  EXPECT_EQ(r.out, "Lorimant 2.0\n");
  r = run("", "--help AddRectangel");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Did you mean AddRectangle?"), std::string::npos) << r.err;
}

// A macro with lines that are not statements runs nothing: every such line
// is reported with its number and no file is written, the run's journal
// included.
TEST_F(HeadlessOutput, SyntaxErrorsStopTheMacroBeforeAnyLineRuns) {
  const ProgramRun r =
      run("xscn.SetUnitSystem QHT_SI\n"
          "xscn.AddRectangle \"root\",\"plate\",4,2,0,0,0,1,0,1\n"
          "xscn.FileSave \"first.qhscn\"\n"
          "xscn.WriteIGES \"first.igs\"\n"
          "xscn.ComputeGeomSectionProperties\n"
          "a = xscn.GetValue(SA_Area)\n"
          "xscn.AddRectangle \"root\",\"R2\",4,\n"
          "xscn.FileSave \"second.qhscn\"\n"
          "b = xscn.GetValue(SA_Area\n"
          "xscn.FileSave \"third.qhscn\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("m.bas: nothing was run: 2 lines are wrong.\n"
                       "m.bas:7: xscn.AddRectangle \"root\",\"R2\",4,\n  Expected a value.\n"
                       "m.bas:9: b = xscn.GetValue(SA_Area\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("xscn."), std::string::npos) << r.out;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder / "work")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"m.bas"});
  EXPECT_FALSE(fs::exists(folder / "home" / "temp") && !fs::is_empty(folder / "home" / "temp"));
}

namespace {

// A session as a user leaves it: a database under a relative name with one
// metal, a plate of that metal, the section saved beside the database.
const char* const kSession =
    "xscn.SetUnitSystem QHT_SI\n"
    "xscn.CreateDatabase \"mat.sqldb\"\n"
    "xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"SI\",\"S1\",True,29000,29000,7.8,1,"
    "65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,0.002,"
    "10,10,10,10,10,10,10,10,0.01,0.01\n"
    "xscn.AddRectangle \"root\",\"plate\",4,2,0,0,0,1,0,1\n"
    "xscn.ApplyMaterialToAll \"root\",\"steel\"\n"
    "xscn.FileSave \"section.qhscn\"\n";

}  // namespace

// The journal of a run replays where it was written, twice: the database
// its CreateDatabase line made is used again, never rebuilt; a macro that
// would make other rows in it is refused and the rows stay.
TEST_F(HeadlessOutput, AJournalReplaysTwiceInItsOwnFolder) {
  // The lines the window's Create New Database and the others write.
  ProgramRun r = run(kSession);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int pass = 2; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    r = run(kSession);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  r =
      run("xscn.CreateDatabase \"mat.sqldb\"\nxscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\","
          "\"SI\",\"S1\",True,1,1,7.8,1,65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,"
          "0.002,0.002,10,10,10,10,10,10,10,10,0.01,0.01\n");
  EXPECT_EQ(r.status, 1);
  const std::string file = (fs::canonical(folder / "work") / "mat.sqldb").string();
  EXPECT_NE(r.err.find("Unable to construct the database: the file \"" + file +
                       "\" already exists. It is left as it is; ConnectDatabase uses it, or give CreateDatabase a "
                       "new file. (error 1001)"),
            std::string::npos)
      << r.err;
  // The first run's metal is still there, with its modulus.
  r = run("xscn.ConnectDatabase \"mat.sqldb\"\nSet m = xscn.FetchMaterial(\"steel\")\ne = m.GetValue(QHT_E)\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\ne = 29000\n"), std::string::npos) << r.out;
}

// A database that holds a row its journal does not make is not the one the
// journal made: a replay refuses it, whatever rows the journal makes are
// there too, and the row the journal does not know stays.
TEST_F(HeadlessOutput, AReplayRefusesADatabaseHoldingARowItDoesNotMake) {
  ProgramRun r = run(kSession);
  ASSERT_EQ(r.status, 0) << r.err;
  r =
      run("xscn.ConnectDatabase \"mat.sqldb\"\n"
          "xscn.AddMaterialDef \"brass\",\"Brass\",\"Bar\",\"H02\",\"Any\",\"B\",\"SI\",\"C26000\",True,11000,"
          "11000,8.5,1,50,50,40,40,40,40,50,50,30,30,0.34,4000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,0.002,"
          "10,10,10,10,10,10,10,10,0.01,0.01\n");
  ASSERT_EQ(r.status, 0) << r.err;
  r = run(kSession);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.err.find("already exists. It is left as it is"), std::string::npos) << r.err;
  r = run(
      "xscn.ConnectDatabase \"mat.sqldb\"\nb = xscn.MaterialExists(\"brass\")\ns = xscn.MaterialExists(\"steel\")\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nb = 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ns = 1\n"), std::string::npos) << r.out;
}

// A section whose database has a relative name finds it beside the
// document from any folder, keeping the name as stored; without the
// database the section still opens and the run says which one is missing.
TEST_F(HeadlessOutput, ADocumentOpensFromAnotherFolder) {
  ASSERT_EQ(run(kSession).status, 0);
  const std::string work = fs::canonical(folder / "work").string();
  fs::create_directories(folder / "elsewhere");
  const std::string open = "xscn.FileOpen \"" + work + "/section.qhscn\"\n";
  ProgramRun r = run(open +
                         "Set m = xscn.FetchMaterial(\"steel\")\ne = m.GetValue(QHT_E)\n"
                         "xscn.FileSave \"copy.qhscn\"\n",
                     "--run ../work/m.bas", "", folder / "elsewhere");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\ne = 29000\n"), std::string::npos) << r.out;
  // Stored as it was given: the copy names the same relative file (texts
  // are stored as UTF-16).
  const std::string copy = slurp(folder / "elsewhere" / "copy.qhscn");
  const auto utf16 = [](const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string(1, c) + '\0';
    return wide;
  };
  EXPECT_NE(copy.find(utf16("mat.sqldb")), std::string::npos);
  EXPECT_EQ(copy.find(utf16(work)), std::string::npos);

  fs::remove(folder / "work" / "mat.sqldb");
  r = run(open + "xscn.ComputeGeomSectionProperties\na = xscn.GetValue(SA_Area)\n", "--run ../work/m.bas", "",
          folder / "elsewhere");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\na = 8\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("The material database \"" + work + "/mat.sqldb\" was not found. The section is open"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("FILE IO ERROR"), std::string::npos) << r.err;
}

// A write that fails is reported and fails the run, never listed as
// written; the device and the FIFO it was aimed at stay as they were, and a
// settings file that is a FIFO or a device neither hangs nor slows the start.
TEST_F(HeadlessOutput, FailedWritesFailTheRunAndSpecialFilesAreRefused) {
  fs::create_directories(folder / "config" / "lorimant");
  ASSERT_EQ(::mkfifo((folder / "config" / "lorimant" / "settings.ini").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder / "work" / "pipe.igs").c_str(), 0600), 0);
  // A private null device, so that a faulty save could never replace the system's.
  const bool device = makePrivateDevice(folder / "work" / "null", Device::null);
  if (device) fs::create_symlink("null", folder / "work" / "null.qhscn");
  const std::string shape = "xscn.AddRectangle \"root\",\"R\",2,1,0,0,0,1,0,1\n";
  const std::string config = "XDG_CONFIG_HOME='" + (folder / "config").string() + "' ";
  for (const char* statement : {"xscn.WriteIGES \"pipe.igs\"\n", "xscn.FileSave \"null.qhscn\"\n"}) {
    if (!device && std::string(statement).find("null") != std::string::npos) continue;
    const ProgramRun r = run(shape + statement, "--run m.bas", config);
    EXPECT_EQ(r.status, 1) << statement << r.err;
    EXPECT_EQ(r.out.find("Wrote "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(":2: "), std::string::npos) << r.err;
  }
  EXPECT_EQ(fs::status(folder / "work" / "pipe.igs").type(), fs::file_type::fifo);
  if (device) {
    EXPECT_EQ(fs::symlink_status(folder / "work" / "null").type(), fs::file_type::character);
  }
  EXPECT_EQ(fs::status(folder / "config" / "lorimant" / "settings.ini").type(), fs::file_type::fifo);
  // A macro that is a FIFO is refused at once, not waited on.
  ASSERT_EQ(::mkfifo((folder / "work" / "macro.fifo").c_str(), 0600), 0);
  const ProgramRun fifo = run("", "--run macro.fifo");
  EXPECT_EQ(fifo.status, 1);
  EXPECT_NE(fifo.err.find("cannot open the macro macro.fifo: This is not a regular file"), std::string::npos)
      << fifo.err;
}

// Two runs saving one document path over and over at the same time: with
// a temporary of its own for every save neither stands in the other's way,
// so both succeed and name the file; the file is then one of the two whole
// documents (it opens and holds one run's section), and nothing is left
// beside it.
TEST_F(HeadlessOutput, TwoRunsSavingOnePathAtOnceEachLandWhole) {
  const fs::path work = folder / "work";
  const std::string shared = (fs::canonical(work) / "shared.qhscn").string();
  // Each run's section: a rectangle of area 2 or 3, saved `saves` times.
  auto section = [](int area, int saves) {
    std::string macro =
        "xscn.SetUnitSystem QHT_SI\nxscn.AddRectangle \"root\",\"R\"," + std::to_string(area) + ",1,0,0,0,1,0,1\n";
    for (int i = 0; i < saves; ++i) macro += "xscn.FileSave \"shared.qhscn\"\n";
    return macro;
  };
  auto areaInShared = [&]() {
    const ProgramRun r =
        run("xscn.FileOpen \"shared.qhscn\"\nxscn.ComputeGeomSectionProperties\n"
            "a = xscn.GetValue(SA_Area)\n");
    // The statement is printed first, then its value.
    const std::size_t at = r.out.rfind("\na = ");
    if (r.status != 0 || at == std::string::npos || !std::isdigit(static_cast<unsigned char>(r.out[at + 5]))) return -1;
    return std::stoi(r.out.substr(at + 5));
  };
  for (int area : {2, 3})
    std::ofstream(work / ("m" + std::to_string(area) + ".bas"), std::ios::binary) << section(area, 20);
  for (int trial = 0; trial < 2; ++trial) {
    SCOPED_TRACE(trial);
    // Both started together by one shell, each keeping its output and status.
    std::string both = "cd '" + work.string() + "' && {";
    for (int area : {2, 3}) {
      const std::string n = std::to_string(area);
      both += " (env -u DISPLAY HOME='" + (folder / "home").string() + "' ASAN_OPTIONS=detect_leaks=0 '" +
              LORIMANT_PROGRAM + "' --run m" + n + ".bas > ../out" + n + " 2> ../err" + n + "; echo $? > ../status" +
              n + ") &";
    }
    both += " wait; }";
    ASSERT_EQ(std::system(both.c_str()), 0);
    for (int area : {2, 3}) {
      const std::string n = std::to_string(area);
      EXPECT_EQ(slurp(folder / ("status" + n)), "0\n") << slurp(folder / ("err" + n));
      EXPECT_NE(slurp(folder / ("out" + n)).find("Wrote " + shared + "\n"), std::string::npos);
    }
    const int found = areaInShared();
    EXPECT_TRUE(found == 2 || found == 3) << found;
    for (const auto& e : fs::directory_iterator(work))
      EXPECT_EQ(e.path().filename().string().find(".saving."), std::string::npos) << e.path();
  }
}

// A second process that takes the same journal name (two runs started in
// the same second) finds the file made and takes the next suffix.
TEST_F(HeadlessOutput, JournalNameTakenElsewhereGetsASuffix) {
  const char* oldHome = std::getenv("HOME");
  const std::string saved = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", (folder / "home").c_str(), 1);
  fs::create_directories(folder / "home" / "temp");
  const fs::path taken = folder / "home" / "temp" / "LorimantDocument_same.log";
  std::ofstream(taken) << "another run's journal";
  {
    CLog log(L"same", 2, 0, "LorimantDocument");
    EXPECT_EQ(log.path(), (folder / "home" / "temp" / "LorimantDocument_same_2.log").string());
    EXPECT_TRUE(log.problem().empty()) << log.problem();
  }
  EXPECT_EQ(slurp(taken), "another run's journal");
  if (oldHome != nullptr) ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace test_headless_output
