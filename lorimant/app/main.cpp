// Entry point of the section-analysis program. The command line is read
// before anything of the user interface starts: "--help [METHOD]", "-h",
// "--list" and "--version" print the reference and end; an automation start
// ("--run FILE", "/Automation", "/Embedding", "--automation",
// "--embedding") runs a macro in the journal's language on one document
// that is never shown, with no window and no display; "/Register" and
// "/Unregister" have nothing to do on this platform and succeed. Any other
// start opens the windows: "lorimant [FILE.qhscn]".
//
// This file makes two programs. `lorimant` links no window toolkit, so that
// the starts without a window load only what they use; a start that opens
// the windows hands its process over to the window program beside it
// (LORIMANT_WINDOW_PROGRAM), the same file built with LORIMANT_WINDOWS,
// which reads the same command line again.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <cstdio>
#include <streambuf>

#if LORIMANT_WINDOWS
#include <wx/init.h>
#include <wx/log.h>

#include "lorimant/app/CLorimantApp.h"
#endif
#include "lorimant/automation/MacroReference.h"
#include "lorimant/document/LorimantVersion.h"
#include "lorimant/view/HeadlessRun.h"
#include "platform/core/CSafeFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"

namespace {

namespace fs = std::filesystem;

// The largest macro file run: journals of long sessions hold megabytes.
constexpr std::size_t kMaxMacroBytes = 256u << 20;
// The largest macro read from a pipe: it is held whole in memory before any
// line runs, and its size is known only once that much has come.
constexpr std::size_t kMaxPipedMacroBytes = 64u << 20;

// The macro on standard input, read whole into text: a regular file
// redirected there is bounded as a named file is, before any byte is read;
// a pipe or terminal is read up to kMaxPipedMacroBytes. Empty when it was
// read whole; otherwise what is wrong.
std::string readStandardInput(std::string& text) {
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (st.st_size - std::max<off_t>(at, 0) > static_cast<off_t>(kMaxMacroBytes))
      return "the file on standard input is larger than 256 MiB";
  }
  const std::size_t limit = S_ISREG(st.st_mode) ? kMaxMacroBytes : kMaxPipedMacroBytes;
  std::vector<char> chunk(1u << 20);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::string("standard input cannot be read: ") + std::strerror(errno);
    }
    if (text.size() + static_cast<std::size_t>(n) > limit)
      return "the macro on standard input is longer than 64 MiB; give a longer one as a file (--run FILE)";
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

// What the command line asks for.
struct StartUp {
  enum class Mode { Windowed, Headless, Registration, Invalid, Help, List, Version };
  Mode mode = Mode::Windowed;
  std::optional<std::string> macro;  // the macro file; standard input when absent
  std::string file;                  // Windowed: the document to open; Help: the method asked about
  std::string problem;               // Invalid: what is wrong
  bool print = false;                // Windowed: print file and end ("/p", "/pt")
  std::string printer;               // the printer of "/pt" (empty: the default one)
};

const struct {
  const char* word;
  StartUp::Mode mode;
} kSwitches[] = {
    {"/Automation", StartUp::Mode::Headless},   {"/Embedding", StartUp::Mode::Headless},
    {"--automation", StartUp::Mode::Headless},  {"--embedding", StartUp::Mode::Headless},
    {"/Register", StartUp::Mode::Registration}, {"/Unregister", StartUp::Mode::Registration},
};

StartUp parseCommandLine(int argc, char** argv) {
  StartUp s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      s.mode = StartUp::Mode::Help;
      if (i + 1 < argc) s.file = argv[++i];
      return s;
    }
    if (arg == "--list" || arg == "--version") {
      s.mode = arg == "--list" ? StartUp::Mode::List : StartUp::Mode::Version;
      return s;
    }
    if (arg == "--run") {
      s.mode = StartUp::Mode::Headless;
      if (i + 1 < argc) s.macro = argv[++i];
      continue;
    }
    // "/p FILE" prints the document on the default printer, "/pt FILE
    // PRINTER" on that printer; the program then ends.
    if (arg == "/p" || arg == "/pt") {
      const int needed = arg == "/p" ? 1 : 2;
      if (i + needed >= argc) {
        StartUp invalid;
        invalid.mode = StartUp::Mode::Invalid;
        invalid.problem = arg + " needs a file" + (needed == 2 ? " and a printer" : "");
        return invalid;
      }
      s.print = true;
      s.file = argv[++i];
      if (needed == 2) s.printer = argv[++i];
      continue;
    }
    const auto it =
        std::find_if(std::begin(kSwitches), std::end(kSwitches), [&](const auto& sw) { return arg == sw.word; });
    // Any other word is the document to open ("/..." is a path here);
    // an unknown "-" option is refused.
    const bool looksLikeOption = !arg.empty() && arg[0] == '-';
    if (it == std::end(kSwitches) && !looksLikeOption && s.file.empty()) {
      s.file = arg;
      continue;
    }
    if (it == std::end(kSwitches)) {
      StartUp invalid;
      invalid.mode = StartUp::Mode::Invalid;
      invalid.problem = "unknown argument " + arg;
      return invalid;
    }
    if (s.mode != StartUp::Mode::Registration) s.mode = it->mode;
  }
  return s;
}

// Writes to a file descriptor: the report of a headless run goes to the
// real standard output while everything else written to descriptor 1 (the
// diagnostics of the libraries) is sent to the error output.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : m_fd(fd) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* data, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      const ssize_t w = ::write(m_fd, data + done, static_cast<std::size_t>(n - done));
      if (w <= 0) return done;
      done += w;
    }
    return done;
  }

 private:
  int m_fd;
};

// A message box of a run without a display: its text goes to the error
// output and its default button answers it.
int headlessMessageBox(const CString& text, const CString& caption, UINT type) {
  std::cerr << (caption.IsEmpty() ? std::string("Lorimant") : caption.ToUtf8()) << ": " << text.ToUtf8() << "\n";
  return Hooks::defaultAnswer(type);
}

// Runs the macro on one hidden document; the exit status of the program
// (1 when the macro failed or its journal could not be written whole).
// Standard output carries only the statements, the values, the files
// written and the journal; every other text goes to the error output.
int runHeadless(const StartUp& s) {
  Hooks::setMessageBox(headlessMessageBox);
  // A macro is read whole from a regular file of bounded size: a FIFO or
  // device given as FILE is refused at once instead of waited on.
  // Standard input is read whole too, within a bound, before a line runs.
  std::istringstream file;
  if (s.macro) {
    try {
      const std::vector<char> bytes = ReadWholeFile(CString::FromUtf8(*s.macro), kMaxMacroBytes);
      file.str(std::string(bytes.begin(), bytes.end()));
    } catch (const CFileException& e) {
      std::cerr << "Lorimant: cannot open the macro " << *s.macro << ": " << e.ErrorText().ToUtf8() << "\n";
      return 1;
    }
  } else {
    std::string text;
    if (const std::string problem = readStandardInput(text); !problem.empty()) {
      std::cerr << "Lorimant: the macro is not run: " << problem << "\n";
      return 1;
    }
    file.str(std::move(text));
  }
  const std::string macroName = s.macro ? *s.macro : "(standard input)";

  std::fflush(stdout);
  const int report = ::dup(STDOUT_FILENO);
  if (report < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << "Lorimant: cannot set up the output\n";
    return 1;
  }
  DescriptorBuffer buffer(report);
  std::ostream out(&buffer);

  std::string journal;
  HeadlessRunReport run;
  const JournalRunResult result = RunMacroHeadless(file, out, &journal, {}, &run);
  std::fflush(stdout);
  // A run whose record is lost is no success, though the macro ran to
  // its end and the files it wrote stay.
  if (!run.journalProblem.empty())
    std::cerr << "Lorimant: the journal of this run is not written: " << run.journalProblem << "\n";
  // Once per run: the unit system every number it wrote is in.
  out << "Units: " << run.unitSystem << "\n";
  for (const std::string& path : run.written) out << "Wrote " << path << "\n";
  if (!journal.empty()) out << "Journal " << journal << "\n";
  if (result.ok) out << "Lorimant: the macro " << macroName << " finished.\n";
  out.flush();
  ::close(report);
  if (!result.ok && !result.syntaxErrors.empty()) {
    std::cerr << macroName << ": nothing was run: " << result.syntaxErrors.size()
              << (result.syntaxErrors.size() == 1 ? " line is" : " lines are") << " wrong.\n";
    for (const JournalLineFailure& e : result.syntaxErrors)
      std::cerr << macroName << ":" << e.lineNumber << ": " << e.line << "\n"
                << "  " << e.description << "\n";
  } else if (!result.ok && result.lineNumber == 0) {
    std::cerr << macroName << ": " << result.description << "\n";  // stopped before its first line
  } else if (!result.ok) {
    std::cerr << macroName << ":" << result.lineNumber << ": " << result.line << "\n"
              << "  " << result.description << "\n";
  }
  return result.ok && !run.journalProblem.empty() ? 1 : result.ExitStatus();
}

// The reference texts: usage, one method, or every name.
int printReference(const StartUp& s) {
  switch (s.mode) {
    case StartUp::Mode::Version:
      std::cout << "Lorimant " << kLorimantVersionMajor << "." << kLorimantVersionMinor << "\n";
      return 0;
    case StartUp::Mode::List: std::cout << MacroListText(); return 0;
    default: break;
  }
  if (s.file.empty()) {
    std::cout << ProgramUsageText();
    return 0;
  }
  const std::string text = MacroMemberHelpText(s.file);
  if (!text.empty()) {
    std::cout << text;
    return 0;
  }
  std::vector<std::string> names;
  for (const MacroMember& m : MacroMembers()) names.push_back(m.name);
  for (const MacroEnumeration& e : MacroEnumerations())
    for (const auto& value : e.values) names.push_back(value.first);
  std::cerr << "Lorimant: no method or enumeration name is " << s.file << "." << DidYouMean(s.file, names)
            << " (lorimant --list names them all.)\n";
  return 2;
}

#if LORIMANT_WINDOWS
// Opens the windows on the document of the command line, or prints it
// ("/p", "/pt"); the program's exit status.
int openWindows(const StartUp& s, int argc, char** argv) {
  // Without a display wx explains why it cannot start: on the error
  // output, not in a message box that needs the display it lacks.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // The views draw through OSMesa into pictures of their own and no window
  // draws with the toolkit's OpenGL; left on, the toolkit loads the system's
  // GL driver at its start only to choose its visuals (some 6 MB resident,
  // a printed report's run holding 155 MB instead of 149). A user's own
  // setting stays.
  ::setenv("GDK_GL", "disable", 0);
  auto* app = new CLorimantApp;
  app->SetStartFile(wxString::FromUTF8(s.file));
  if (s.print) app->SetPrintRequest(wxString::FromUTF8(s.printer));
  wxApp::SetInstance(app);
  return wxEntry(argc, argv);
}
#else
// Runs the window program, found beside this one, in this process with the
// same arguments; returns only when it cannot be started.
int openWindows(const StartUp&, int, char** argv) {
  const std::string program = GetProgramFolder().ToUtf8() + "/" + LORIMANT_WINDOW_PROGRAM;
  ::execv(program.c_str(), argv);
  std::cerr << "Lorimant: the windows cannot be opened: " << program << ": " << std::strerror(errno) << "\n";
  return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const StartUp s = parseCommandLine(argc, argv);
  switch (s.mode) {
    case StartUp::Mode::Invalid: std::cerr << "Lorimant: " << s.problem << "\n" << ProgramUsageText(); return 2;
    case StartUp::Mode::Help:
    case StartUp::Mode::List:
    case StartUp::Mode::Version: return printReference(s);
    case StartUp::Mode::Registration: return 0;
    case StartUp::Mode::Headless: try { return runHeadless(s);
      } catch (const std::exception& e) {
        std::cerr << "Lorimant: " << e.what() << "\n";
      } catch (const CException& e) {
        std::cerr << "Lorimant: " << e.ErrorText().ToUtf8() << "\n";
      }
      return 1;
    case StartUp::Mode::Windowed: break;
  }
  return openWindows(s, argc, argv);
}
