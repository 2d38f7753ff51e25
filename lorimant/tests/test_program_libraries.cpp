// What a start of the program loads: the starts that open no window and
// draw nothing (the reference, a macro that only declares) load neither the
// window toolkit nor the rendering libraries, which were most of such a
// start's time; a run that draws opens the rendering libraries and draws;
// a windowed start whose window program is missing says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Start {
  int status = -1;     // the exit status; -1 when it did not exit
  std::string errors;  // its error output
  std::string loaded;  // the dynamic loader's record of every file it loaded
  fs::path folder;     // its working folder (removed by the fixture)
};

class ProgramLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("lorimant_libraries_" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "temp");
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // Runs program with arguments in the test's folder, without a display,
  // the macro (when given) in the folder as m.bas; the loader writes the
  // files it loads to the folder.
  Start run(const std::string& program, const std::string& arguments, const std::string& macro = {}) {
    if (!macro.empty()) std::ofstream(m_folder / "m.bas") << macro;
    const std::string command = "cd '" + m_folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                                m_folder.string() +
                                "' ASAN_OPTIONS=detect_leaks=0 LD_DEBUG=files LD_DEBUG_OUTPUT=ld '" + program + "' " +
                                arguments + " > out 2> err";
    const int raw = std::system(command.c_str());
    Start s;
    s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    s.errors = readAll(m_folder / "err");
    for (const auto& e : fs::directory_iterator(m_folder))
      if (e.path().filename().string().rfind("ld.", 0) == 0) {
        s.loaded += readAll(e.path());
        fs::remove(e.path());
      }
    s.folder = m_folder;
    return s;
  }

  fs::path m_folder;
};

// Whether the loader's record names a library whose file name starts with
// prefix ("libOSMesa").
bool loads(const Start& s, const std::string& prefix) { return s.loaded.find("file=" + prefix) != std::string::npos; }

const char* const kHeavy[] = {"libwx_", "libgtk-3", "libOSMesa", "libLLVM", "libGLU"};

TEST_F(ProgramLibraries, StartsThatDrawNothingLoadNoWindowOrRenderingLibrary) {
  const struct {
    const char* arguments;
    const char* macro;
  } cases[] = {
      {"--version", ""},
      {"--help", ""},
      {"--help AddRectangle", ""},
      {"--list", ""},
      {"/Register", ""},
      {"--run m.bas", "\n"},
      {"--run m.bas",
       "' nothing but declarations\r\nOption Explicit\r\nSub Macro\r\nDim a As Double\r\n\r\nEnd Sub\r\n"},
  };
  for (const auto& c : cases) {
    const Start s = run(LORIMANT_PROGRAM, c.arguments, c.macro);
    EXPECT_EQ(s.status, 0) << c.arguments << "\n" << s.errors;
    ASSERT_FALSE(s.loaded.empty()) << "the loader wrote no record for " << c.arguments;
    for (const char* library : kHeavy) EXPECT_FALSE(loads(s, library)) << c.arguments << " loads " << library;
  }
}

TEST_F(ProgramLibraries, ARunThatDrawsOpensTheRenderingLibrariesAndDraws) {
  const Start s = run(LORIMANT_PROGRAM, "--run m.bas",
                      "xscn.AddRectangle \"root\",\"plate\",4,2,0,0,0,1,0,1\r\nxscn.FileSave \"plate.qhscn\"\r\n");
  EXPECT_EQ(s.status, 0) << s.errors;
  EXPECT_TRUE(loads(s, "libOSMesa"));
  EXPECT_TRUE(loads(s, "libGLU"));
  EXPECT_FALSE(loads(s, "libwx_"));
  EXPECT_FALSE(loads(s, "libgtk-3"));
  EXPECT_TRUE(fs::exists(s.folder / "plate.qhscn"));
}

// The windows are a program of their own beside `lorimant`: a copy of
// `lorimant` without it says that the windows cannot be opened, and why.
TEST_F(ProgramLibraries, AWindowedStartWithoutItsWindowProgramSaysSo) {
  const fs::path lone = m_folder / "bin" / "lorimant";
  fs::create_directories(lone.parent_path());
  fs::copy_file(LORIMANT_PROGRAM, lone);
  const Start s = run(lone.string(), "");
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.errors.find("Lorimant: the windows cannot be opened: " +
                          (lone.parent_path() / "lorimant-windows").string() + ": No such file or directory"),
            std::string::npos)
      << s.errors;
  // The reference still answers.
  EXPECT_EQ(run(lone.string(), "--version").status, 0);
}

}  // namespace
