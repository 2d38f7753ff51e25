// The program as a user starts it, without a display: the headless run
// works, and the windowed start says why it cannot open instead of dying
// in the window system.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool exited;  // ended through exit, not a signal
  int status;
  std::string errors;
};

// Runs the program with arguments (and input on its standard input) with no
// display in its environment.
Outcome runWithoutDisplay(const std::string& arguments, const std::string& input) {
  const fs::path folder = fs::temp_directory_path() / ("lorimant_start_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "in") << input;
  const std::string command = "cd '" + folder.string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" +
                              LORIMANT_PROGRAM + "' " + arguments + " < in > out 2> err";
  const int raw = std::system(command.c_str());
  std::ifstream err(folder / "err");
  std::stringstream text;
  text << err.rdbuf();
  fs::remove_all(folder);
  return {WIFEXITED(raw), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(ProgramStart, WithoutADisplay) {
  const Outcome headless = runWithoutDisplay("--run", "xscn.SetUnitSystem QHT_SI\r\n");
  EXPECT_TRUE(headless.exited);
  EXPECT_EQ(headless.status, 0) << headless.errors;

  const Outcome windowed = runWithoutDisplay("", "");
  EXPECT_TRUE(windowed.exited) << windowed.errors;
  EXPECT_NE(windowed.status, 0);
  EXPECT_NE(windowed.errors.find("Unable to initialize GTK+"), std::string::npos) << windowed.errors;
}

// A macro on standard input is read whole before a line runs, within a
// bound: endless input through a pipe is refused once the bound is passed,
// and a file redirected there that is larger than a macro file may be is
// refused before it is read. Neither runs anything.
TEST(ProgramStart, AMacroOnStandardInputIsBounded) {
  const fs::path folder = fs::temp_directory_path() / ("lorimant_stdin_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "huge.bas") << "x = 1\n";
  fs::resize_file(folder / "huge.bas", (std::uintmax_t{257} << 20));  // sparse
  const struct {
    const char* input;
    const char* refusal;
  } cases[] = {
      {"yes 'x = 1' |", "the macro on standard input is longer than 64 MiB; give a longer one as a file (--run FILE)"},
      {"< huge.bas", "the file on standard input is larger than 256 MiB"},
  };
  for (const auto& c : cases) {
    const std::string input = c.input;
    const bool piped = input.back() == '|';
    const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                                "' ASAN_OPTIONS=detect_leaks=0 " + (piped ? input + " " : "") + "'" + LORIMANT_PROGRAM +
                                "' --run " + (piped ? "" : input) + " > out 2> err";
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream err(folder / "err");
    std::stringstream text;
    text << err.rdbuf();
    ASSERT_TRUE(WIFEXITED(raw)) << c.input;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << c.input;
    EXPECT_EQ(text.str(), std::string("Lorimant: the macro is not run: ") + c.refusal + "\n") << c.input;
    EXPECT_LT(seconds, 30.0) << c.input;
    EXPECT_FALSE(fs::exists(folder / "temp")) << c.input << ": a journal was begun";
  }
  fs::remove_all(folder);
}

}  // namespace
