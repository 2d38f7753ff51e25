// Line rules of the journal converter and the stream conversion.
#include "pashwell/convert/JournalConverter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

using pashwell::ConversionStatus;
using pashwell::convertJournal;
using pashwell::convertLine;

namespace {

// Runs convertLine on one line and returns only the script lines it appended.
std::vector<std::string> convert(const std::string& line) {
  std::vector<std::string> script;
  convertLine(line, script);
  return script;
}

// What a lone "xscn.ClearAll" line gives: the same six lines scriptPreamble opens every script
// with, so each ClearAll in a journal restarts the section.
const std::vector<std::string> kPreamble{
    "%adjust path to find quenholt files",
    "path(path, 'C:\\Program Files (x86)\\Quenholt\\Quenholt\\Matlab')",
    "",
    "%Create a Quenholt Section Object class",
    "xscn = QHTXSection();",
    "xscn.ClearAll();",
};

struct LineCase {
  const char* journal;
  // Empty when the rules drop the journal line.
  std::vector<std::string> script;
};

// Every case is also run with one trailing "\r", as journals end their lines with CR LF.
const LineCase kLineCases[] = {
    // Worked examples.
    {"'Version 2.0", {"%Version 2.0"}},
    {"xscn.SetUnitSystem 1", {"xscn.SetUnitSystem( 1);"}},
    {"xscn.DeleteSelected", {"xscn.DeleteSelected();"}},
    {"Set polygon = xscn.AddArbitraryShape ( \"P1\",1)", {" polygon =xscn.AddArbitraryShape  ( 'P1',1);"}},
    {"polygon.AddPoint 1.5,2", {"invoke(polygon,'AddPoint',1.5,2);"}},
    {"Set polygon = Nothing", {}},
    {"Dim xscn As LorimantDocument", {}},
    // The journal's form of the fit names the sub-section.
    {"polygon.LinearFit \"root\"", {"invoke(polygon,'LinearFit','root');"}},
    // The marks the window writes around one command's lines, and the name
    // base before an IGES import: comments of the script.
    {"'Begin command Translate", {"%Begin command Translate"}},
    {"'End command Translate", {"%End command Translate"}},
    {"'Name base ca$$", {"%Name base ca$$"}},
    // Edge cases.
    {"xscn.ClearAll", kPreamble},
    {"xscn.ClearAll ", {"xscn.ClearAll( );"}},
    {"  xscn.DeleteSelected", {}},
    {"'", {"%"}},
    {"ss'note", {"%note"}},
    {"x'note", {}},
    {"polygon.LinearFit", {"invoke(polygon,'LinearFit');"}},
    {"'Dim \"a\"", {"%Dim \"a\""}},
    {"polygon.AddPoint \"a\",1", {"invoke(polygon,'AddPoint',\"a\",1);"}},
    {"xscn.DeleteShape \"R1\"", {"xscn.DeleteShape( 'R1');"}},
    {"", {}},
    {"Option Explicit", {}},
    {"    Set xscn = obj.Object", {}},
    {"\tMsgBox err.Description", {}},
    // Quoted texts become valid MATLAB texts with the same characters.
    {"xscn.CreateSubSection \"root\",\"Ann's web\"", {"xscn.CreateSubSection( 'root','Ann''s web');"}},
    {"xscn.RenameShape \"R1\",\"R\"\"2\"", {"xscn.RenameShape( 'R1','R\"2');"}},
    {"xscn.RenameShape \"\",\"\"\"\"", {"xscn.RenameShape( '','\"');"}},
    {"Set s = xscn.AddShape \"it's\"", {" s =xscn.AddShape  'it''s';"}},
};

TEST(PashwellLines, RulesGiveTheirScriptLines) {
  for (const LineCase& c : kLineCases) {
    EXPECT_EQ(convert(c.journal), c.script) << "journal line: " << c.journal;
    // Journals end their lines with CR LF.
    EXPECT_EQ(convert(std::string(c.journal) + "\r"), c.script) << "journal line with CR: " << c.journal;
  }
}

TEST(PashwellLines, OnlyOneTrailingCarriageReturnIsRemoved) {
  // Only one "\r" is removed, so "xscn.Undo\r" remains; that matches no rule, and the line gives
  // nothing, the same as "xscn.ClearAll \r".
  EXPECT_TRUE(convert("xscn.Undo\r\r").empty());
  EXPECT_TRUE(convert("xscn.ClearAll \r\r").empty());
}

TEST(PashwellLines, LinesUpToTheLimitConvertLongerOnesAreDropped) {
  const std::size_t limit = pashwell::kMaxLineLength;
  // The forms below are sized from this value, so a changed limit fails here first rather than in
  // a confusing way below.
  ASSERT_EQ(limit, 2048u);
  struct Form {
    std::string head;
    std::string tail;
    std::string scriptHead;
    std::string scriptTail;
  };
  // Each rule that scans the rest of the line, filled to the limit.
  const Form forms[] = {
      {"'", "", "%", ""},
      {"polygon.AddPoint ", "", "invoke(polygon,'AddPoint',", ");"},
      {"Set s = xscn.Add ", "", " s =xscn.Add  ", ";"},
      {"xscn.Add \"", "\"", "xscn.Add( '", "');"},
  };
  for (const Form& f : forms) {
    // For the "polygon.AddPoint " head of 17 characters and no tail, fill is 2048 - 17 = 2031,
    // making the line exactly 2048 characters long.
    const std::size_t fill = limit - f.head.size() - f.tail.size();
    const std::string body(fill, 'x');
    const std::string line = f.head + body + f.tail;
    ASSERT_EQ(line.size(), limit);
    // The trailing "\r" makes the text 2049 characters, yet it still converts: the limit counts
    // the line after its "\r" is removed.
    EXPECT_EQ(convert(line + "\r"), std::vector<std::string>{f.scriptHead + body + f.scriptTail}) << f.head;
    // One character over the limit, 2049 with no "\r", gives nothing for every rule.
    EXPECT_TRUE(convert(f.head + body + "x" + f.tail).empty()) << f.head;
  }
}

TEST(PashwellLines, HugeLineIsDroppedAndConversionGoesOn) {
  // Both 100,000-character lines are dropped, and the short line after them still converts; the
  // stream version skips such lines while reading.
  std::istringstream journal("xscn.AddPoint \"" + std::string(100000, 'x') + "\"\r\n" + "'" + std::string(100000, 'y') +
                             "\r\n" + "xscn.Undo\r\n");
  std::ostringstream script;
  EXPECT_EQ(convertJournal(journal, script), ConversionStatus::Done);
  EXPECT_EQ(script.str(), "xscn.Undo();\n");
}

TEST(PashwellStreams, EmptyJournalGivesEmptyScript) {
  std::istringstream journal("");
  std::ostringstream script;
  // An empty journal gets no preamble either: the preamble comes only from a ClearAll line.
  EXPECT_EQ(convertJournal(journal, script), ConversionStatus::Done);
  EXPECT_EQ(script.str(), "");
}

TEST(PashwellStreams, CrlfAndLfJournalsGiveTheSameScript) {
  const std::string body =
      "'Quenholt\n"
      "Dim obj As OLEObject\n"
      "xscn.ClearAll\n"
      "Set polygon = xscn.AddArbitraryShape ( \"P1\",1)\n"
      "polygon.AddPoint 1.5,2\n"
      "polygon.LinearFit \"root\"\n"
      "xscn.ClearAll\n"
      "xscn.Undo";  // no line end after the last line
  std::string crlf;
  // Inserting "\r" before each "\n" gives the CRLF form; the unterminated last line stays without
  // one.
  for (char c : body) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::istringstream lfJournal(body), crlfJournal(crlf);
  std::ostringstream lfScript, crlfScript;
  ASSERT_EQ(convertJournal(lfJournal, lfScript), ConversionStatus::Done);
  ASSERT_EQ(convertJournal(crlfJournal, crlfScript), ConversionStatus::Done);

  std::string preamble;
  for (const std::string& line : kPreamble) preamble += line + "\n";
  // The Dim line is dropped, "'Quenholt" becomes a comment, and each of the two ClearAll lines
  // gives the whole preamble.
  const std::string expected = "%Quenholt\n" + preamble +
                               " polygon =xscn.AddArbitraryShape  ( 'P1',1);\n"
                               "invoke(polygon,'AddPoint',1.5,2);\n"
                               "invoke(polygon,'LinearFit','root');\n" +
                               preamble + "xscn.Undo();\n";
  EXPECT_EQ(lfScript.str(), expected);
  EXPECT_EQ(crlfScript.str(), expected);
}

// A buffer whose writes fail after `room` characters.
class FullBuffer : public std::streambuf {
 public:
  // No put area is set, so every character reaches overflow one at a time.
  explicit FullBuffer(std::size_t room) : room_(room) {}
  std::string written;

 protected:
  int_type overflow(int_type c) override {
    // overflow with eof is a request to flush, not a character; not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // Once room_ characters are held, returning eof makes the ostream set badbit.
    if (written.size() == room_) return traits_type::eof();
    written += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t room_;
};

// A buffer that yields `text` and then fails as a broken device would.
class BrokenBuffer : public std::streambuf {
 public:
  explicit BrokenBuffer(std::string text) : text_(std::move(text)) {
    // The get area covers all of text_, so reads succeed until it runs out; the next read calls
    // underflow.
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // The istream catches this exception and sets badbit, which convertJournal sees as a failure
  // other than the end of the stream.
  int_type underflow() override { throw std::runtime_error("read error"); }

 private:
  std::string text_;
};

TEST(PashwellStreams, WriteAndReadFailuresAreReported) {
  std::istringstream journal("'one\n'two\n'three\n");
  FullBuffer full(6);
  std::ostream script(&full);
  EXPECT_EQ(convertJournal(journal, script), ConversionStatus::WriteFailed);
  // A room of 6 takes "%one\n" (5 characters) and the "%" of "%two"; the next character fails, and
  // conversion stops there.
  EXPECT_EQ(full.written, "%one\n%");

  BrokenBuffer broken("'one\n'tw");
  std::istream brokenJournal(&broken);
  std::ostringstream out;
  EXPECT_EQ(convertJournal(brokenJournal, out), ConversionStatus::ReadFailed);
  // The unfinished "'tw" is never converted: only the line read before the failure reaches the
  // script.
  EXPECT_EQ(out.str(), "%one\n");
}

}  // namespace
