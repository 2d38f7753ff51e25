// IGES records and sections: lines, the Start, Global and Directory
// sections, the record end and skipped entity records.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "drevoline/iges/IgesReader.h"
#include "test_iges_support.h"

using namespace iges_test;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Every test works on this one reader state. IgesInput resets it from its own text on construction
// and clears it on destruction, so each scope below starts fresh.
IgesReaderState& S = gIgesReader;

// Two directory lines of one entity (columns as the writer puts them).
std::string directoryEntry(int type, int parameterLine, const char* status, int lineCount, int form, int sequence) {
  char one[80], two[80];
  // Nine eight-wide fields fill columns 1-72 exactly when the status has eight characters, so
  // record() adds only the letter and the sequence number; the 80-byte buffer keeps room for the
  // terminator.
  std::snprintf(one, sizeof one, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", type, parameterLine, 0, 1, 1, 0, 0, 0, status);
  // The label field is an empty string printed as eight blanks. The other values follow the
  // writer's order: the type again, then 2, 1, the parameter line count and the form.
  std::snprintf(two, sizeof two, "%8d%8d%8d%8d%8d%8d%8d%8s%8d", type, 2, 1, lineCount, form, 0, 0, "", 0);
  return record(one, 'D', sequence) + record(two, 'D', sequence + 1);
}

TEST(IgesSections, RecordLines) {
  // Four lines: "ab" ended by CR LF, an 80-character line, an 83-character line, and "last" with
  // no line feed at all.
  IgesInput in("ab\r\ncd" + std::string(78, 'x') + "\n" + std::string(83, 'y') + "\nlast");
  ASSERT_EQ(readRecordLine(), 0);
  // The carriage return is not kept in the text. Index 81 shows that the blank filling reaches
  // past column 80 too.
  EXPECT_EQ(currentLineText(), "ab");
  EXPECT_EQ(S.line[72], ' ');  // a short line is filled with blanks
  EXPECT_EQ(S.line[81], ' ');
  // A stale cursor checks that each new line puts the cursor back at column 0.
  S.cursor = 5;
  ASSERT_EQ(readRecordLine(), 0);
  EXPECT_EQ(currentLineText().size(), 80u);
  EXPECT_EQ(S.cursor, 0);
  // Reading can go on after this error: the next call returns the remaining characters as a line
  // of their own.
  EXPECT_EQ(readRecordLine(), 4001);  // more than 82 characters
  EXPECT_EQ(readRecordLine(), 0);     // the rest of it
  EXPECT_EQ(readRecordLine(), 0);     // a last line without a line feed
  EXPECT_EQ(currentLineText(), "last");
  // At end of file the reader returns -1 and keeps the previous line's text in the buffer. A
  // caller that ignored -1 would see "last" again.
  EXPECT_EQ(readRecordLine(), -1);
  EXPECT_EQ(currentLineText(), "last");
  EXPECT_EQ(S.lineCount, 3);
}

// Each case checks the return value, S.errorCode and S.catiaFile together. The flag follows the
// system name in the Start text: all capitals or all small letters set it, on the first or a later
// line, while the capitalised spelling does not.
TEST(IgesSections, StartSection) {
  const struct {
    const char* name;
    std::string text;
    int result;
    bool catia;
  } cases[] = {
      {"two lines", record("From a system", 'S', 1) + record("of ours", 'S', 2) + record("1H,", 'G'), 0, false},
      {"CATIA", record("made by CATIA V5", 'S') + record("1H,", 'G'), 0, true},
      {"catia", record("x", 'S') + record("catia too", 'S', 2) + record("1H,", 'G'), 0, true},
      {"Catia is not named", record("Catia", 'S') + record("1H,", 'G'), 0, false},
      {"first line Global", record("1H,,1H;;", 'G'), 4001, false},
      {"ends in the section", record("x", 'S'), -1, false},
      {"over-long line", std::string(90, 'S') + "\n", 4001, false},
  };
  // A fresh IgesInput per case resets the reader, so no flag or error code carries over from the
  // case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IgesInput in(c.text);
    EXPECT_EQ(readStartSection(), c.result);
    EXPECT_EQ(S.errorCode, c.result);
    EXPECT_EQ(S.catiaFile, c.catia);
    // After a successful Start section, the reader has already loaded the first Global line, whose
    // section letter sits at index 72. Failing cases end elsewhere and are not checked.
    if (c.result == 0) {
      EXPECT_EQ(S.line[72], 'G');
    }
  }
}

// The fixture's Global record is parsed field by field into S.global and the two delimiters. Empty
// fields, such as the receiver id and the modification date, come back as empty strings.
TEST(IgesSections, GlobalSectionOfTheProgramsOwnWriter) {
  IgesInput in(fixture("rectangle_windows.igs"));
  ASSERT_EQ(readStartSection(), 0);
  CaptureStderr();
  EXPECT_EQ(ReadGlobal(), 0);
  EXPECT_EQ(GetCapturedStderr(), "");  // the open last field ends with the section
  EXPECT_EQ(S.errorCode, 0);
  const IgesGlobalSection& g = S.global;
  EXPECT_EQ(S.parameterDelimiter, ',');
  EXPECT_EQ(S.recordDelimiter, ';');
  EXPECT_STREQ(g.senderProductId, "Lorimant");
  EXPECT_STREQ(g.fileName, "{unspecified}");
  EXPECT_STREQ(g.nativeSystemId, "Quenholt");
  EXPECT_STREQ(g.preprocessorVersion, "2.0.4");
  EXPECT_EQ(g.integerBits, 32);
  EXPECT_EQ(g.singleMagnitude, 38);
  EXPECT_EQ(g.singleSignificance, 15);
  EXPECT_EQ(g.doubleMagnitude, 308);
  EXPECT_EQ(g.doubleSignificance, 15);
  EXPECT_STREQ(g.receiverProductId, "");
  EXPECT_DOUBLE_EQ(g.modelSpaceScale, 1.0);
  EXPECT_EQ(g.unitFlag, 1);
  EXPECT_STREQ(g.unitName, "IN");
  EXPECT_EQ(g.maxLineWeightGradations, 32768);
  EXPECT_DOUBLE_EQ(g.maxLineWidth, 0.0393701);
  EXPECT_STREQ(g.dateTime, "261210.153000");
  EXPECT_DOUBLE_EQ(g.minResolution, 0.0001);
  EXPECT_DOUBLE_EQ(g.maxCoordinate, 6.0);
  EXPECT_STREQ(g.author, "{unspecified}");
  EXPECT_STREQ(g.organisation, "{unspecified)");
  EXPECT_EQ(g.versionFlag, 11);
  EXPECT_EQ(g.draftingStandard, 3);
  EXPECT_STREQ(g.modificationDate, "");
  // ReadGlobal reads one line past the section, so the first Directory line is current and
  // readDirectory can start at once.
  EXPECT_EQ(S.line[72], 'D');  // the Global section has been left
}

// This record closes with the record delimiter, and the reader stays on the line that holds it.
TEST(IgesSections, GlobalSectionEndedBySemicolon) {
  IgesInput in(fixture("mixed_standard_catia.igs"));
  ASSERT_EQ(readStartSection(), 0);
  EXPECT_TRUE(S.catiaFile);
  EXPECT_EQ(ReadGlobal(), 0);
  EXPECT_EQ(S.errorCode, 0);
  EXPECT_STREQ(S.global.nativeSystemId, "CATIA5");
  EXPECT_STREQ(S.global.receiverProductId, "T");
  EXPECT_EQ(S.global.unitFlag, 2);
  EXPECT_STREQ(S.global.unitName, "MM");
  EXPECT_DOUBLE_EQ(S.global.minResolution, 1e-6);
  EXPECT_STREQ(S.global.organisation, "Company");
  EXPECT_STREQ(S.global.modificationDate, "20261210.153000");  // continued on the next line
  // -2 is the field status after a field closed by the record delimiter. readBack in the writer
  // tests keeps reading while the status is -1.
  EXPECT_EQ(S.fieldStatus, -2);
  // findRecordEnd searches the current line from the cursor and stops on the ';' itself, not past
  // it.
  EXPECT_EQ(findRecordEnd(), 0);
  EXPECT_EQ(S.line[S.cursor], ';');
}

TEST(IgesSections, GlobalSectionDefaultsAndFailures) {
  {
    SCOPED_TRACE("empty delimiters, then the record ends");
    // ",,;" leaves both delimiter fields empty and ends the record, so every later field takes its
    // default.
    IgesInput in(record(",,;", 'G'));
    firstLine();
    // The leftover '/' shows that ReadGlobal sets the parameter delimiter back to ',' when its
    // field is empty, instead of keeping the old one.
    S.parameterDelimiter = '/';
    EXPECT_EQ(ReadGlobal(), 0);
    EXPECT_EQ(S.parameterDelimiter, ',');
    EXPECT_EQ(S.recordDelimiter, ';');
    EXPECT_DOUBLE_EQ(S.global.modelSpaceScale, 1.0);
    EXPECT_EQ(S.errorCode, 0);
  }
  {
    SCOPED_TRACE("another delimiter");
    // "1H/" makes '/' the parameter delimiter, so the rest of the record is split on '/' and 16
    // lands in integerBits.
    IgesInput in(record("1H//1H;/4HProd/2Hf1/3Hsys/1Hv/16/;", 'G'));
    firstLine();
    EXPECT_EQ(ReadGlobal(), 0);
    EXPECT_EQ(S.parameterDelimiter, '/');
    EXPECT_STREQ(S.global.preprocessorVersion, "v");
    EXPECT_EQ(S.global.integerBits, 16);
  }
  {
    SCOPED_TRACE("not a Global line");
    // The section letter is checked before any parsing. A 'D' line makes ReadGlobal return -1 with
    // a message that has no line feed.
    IgesInput in(record("1H,,1H;;", 'D'));
    firstLine();
    CaptureStderr();
    EXPECT_EQ(ReadGlobal(), -1);
    EXPECT_EQ(GetCapturedStderr(), "ReadGlobal - failure in read of global section ");
  }
  // For these, only S.errorCode is checked; the return values and messages are discarded.
  const char* failing[] = {
      "1H,,1H;,4HProd,2Hf1,3Hsys,1Hv,-32,;",                    // a malformed integer
      "1H,,1H;,4HProd,2Hf1,3Hsys,1Hv,32,38,6,308,15,,1.0.0,;",  // a malformed real
      "1H,,1H;,4Prod;",                                         // a malformed string
      "1H.,1H;.;",                                              // a delimiter reals are made of
  };
  for (const char* text : failing) {
    SCOPED_TRACE(text);
    // The trailing Directory record gives the reader a following line to move to after the Global
    // record.
    IgesInput in(record(text, 'G') + record("", 'D'));
    firstLine();
    CaptureStderr();
    ReadGlobal();
    // The captured text is thrown away, which keeps the test log quiet.
    GetCapturedStderr();
    EXPECT_NE(S.errorCode, 0);
  }
}

// "1H,,1H;,100H" is 12 characters long, so the first line holds 60 of the 100 name characters and
// the second line holds the other 40 before ",2Hf1;".
TEST(IgesSections, OverlongGlobalTextIsCut) {
  const std::string name(100, 'n');
  IgesInput in(record("1H,,1H;,100H" + name.substr(0, 60), 'G', 1) + record(name.substr(60) + ",2Hf1;", 'G', 2));
  firstLine();
  EXPECT_EQ(ReadGlobal(), 0);
  // senderProductId keeps only the first 80 characters, yet all 100 are consumed: fileName still
  // reads "f1", so the cut does not shift the following fields.
  EXPECT_EQ(std::string(S.global.senderProductId), name.substr(0, 80));
  EXPECT_STREQ(S.global.fileName, "f1");
  EXPECT_EQ(S.errorCode, 0);
}

TEST(IgesSections, FindRecordEnd) {
  // The first record ends on its own line; the second line never closes its record.
  IgesInput in(record("126,1,2;", 'P') + record("126,1,2,", 'P', 2));
  firstLine();
  // Starting from cursor 3, the ',' after 126, the search stops on the ';' at index 7 of
  // "126,1,2;".
  S.cursor = 3;
  EXPECT_EQ(findRecordEnd(), 0);
  EXPECT_EQ(S.cursor, 7);
  ASSERT_EQ(readRecordLine(), 0);
  CaptureStdout();
  // With no ';' on the current line, it returns -1. It prints the whole 80-character line after
  // the message on stdout, not stderr, and leaves the cursor at 72, the end of the data columns.
  EXPECT_EQ(findRecordEnd(), -1);
  EXPECT_EQ(GetCapturedStdout(), "No end of record field:" + record("126,1,2,", 'P', 2));
  EXPECT_EQ(S.cursor, 72);
}

TEST(IgesSections, DirectoryOfTheProgramsOwnWriter) {
  IgesInput in(fixture("rectangle_windows.igs"));
  ASSERT_EQ(readStartSection(), 0);
  ASSERT_EQ(ReadGlobal(), 0);
  ASSERT_EQ(readDirectory(), 0);
  // The fixture holds five entries: four arcs and, at index 4, the composite curve.
  ASSERT_EQ(S.directory.size(), 5u);
  const CDirectoryEntry& arc = *S.directory[1];
  EXPECT_EQ(arc.entityType, 126);
  EXPECT_EQ(arc.parameterData, 2);
  EXPECT_EQ(arc.lineFontPattern, 1);
  EXPECT_EQ(arc.level, 1);
  EXPECT_EQ(arc.status, 10001);
  EXPECT_FALSE(arc.blanked);
  EXPECT_EQ(arc.sequence, 3);
  EXPECT_EQ(arc.entityType2, 126);
  EXPECT_EQ(arc.lineWeight, 2);
  EXPECT_EQ(arc.color, 1);
  EXPECT_EQ(arc.parameterLineCount, 1);
  EXPECT_EQ(arc.form, 0);
  EXPECT_EQ(arc.label, 0);  // eight blanks
  EXPECT_EQ(arc.sequence2, 4);
  EXPECT_EQ(S.directory[4]->entityType, 102);
  EXPECT_EQ(S.directory[4]->status, 20001);
  // readDirectory stops with the first Parameter line loaded and the cursor at 0, so the first
  // record's type field is read next.
  EXPECT_EQ(S.line[72], 'P');
  EXPECT_EQ(S.cursor, 0);
  // The first record is read from the first Parameter line.
  EXPECT_EQ(readIgesInteger(), 126);
}

TEST(IgesSections, BlankedEntriesAndCatiaFiles) {
  const std::string directory =
      directoryEntry(110, 1, "00010001", 1, 0, 1) + directoryEntry(110, 2, "01010001", 1, 0, 3) + record("110;", 'P');
  for (bool catia : {false, true}) {
    SCOPED_TRACE(catia);
    IgesInput in(record(catia ? "catia" : "x", 'S') + record("1H,,1H;;", 'G') + directory);
    ASSERT_EQ(readStartSection(), 0);
    ASSERT_EQ(ReadGlobal(), 0);
    // The Global record closes with ';', so the reader stays on that line; the first Directory
    // line is loaded here before readDirectory.
    ASSERT_EQ(readRecordLine(), 0);
    ASSERT_EQ(readDirectory(), 0);
    ASSERT_EQ(S.directory.size(), 2u);
    EXPECT_FALSE(S.directory[0]->blanked);
    // The second entry's status makes it blanked in an ordinary file, but not when S.catiaFile is
    // set.
    EXPECT_EQ(S.directory[1]->blanked, !catia);
  }
}

TEST(IgesSections, CopiousDataOtherThanForm63IsRefused) {
  // Type 106 with form 12 is refused by throwing a wide string literal, so the catch takes const
  // wchar_t* and compares the text exactly.
  IgesInput in(directoryEntry(106, 1, "00000000", 1, 12, 1) + record("106;", 'P'));
  firstLine();
  try {
    readDirectory();
    FAIL() << "no refusal";
  } catch (const wchar_t* text) {
    EXPECT_STREQ(text, L"Only form 63 (closed planar curve) of IGES type 106 (copious data)is currently supported");
  }
}

TEST(IgesSections, FileEndingInsideTheDirectory) {
  const std::string one = directoryEntry(110, 1, "00000000", 1, 0, 1);
  // Three ways to stop inside the directory. The first ends after one whole entry with no
  // Parameter line. The second adds 81 characters, the first line of a second entry with its line
  // feed. The third cuts the next entry after 100 characters, 19 characters into its second line.
  const std::string cases[] = {
      one,                      // no Parameter section
      one + one.substr(0, 81),  // one line of an entry
      one + directoryEntry(110, 1, "00000000", 1, 0, 3).substr(0, 100),
  };
  // EXPECT_EXIT runs the body in a child process, where alarm(10) ends a reader stuck in a loop so
  // the test fails instead of hanging. The child exits 0 only when readDirectory returned -1 and
  // set an error code, and stderr must be exactly the one message.
  for (const std::string& text : cases) {
    // A reader that read the last line again would never stop.
    EXPECT_EXIT(
        {
          alarm(10);
          bool failed = false;
          {
            IgesInput in(text);
            readRecordLine();
            failed = readDirectory() == -1 && S.errorCode != 0;
          }
          std::exit(failed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^readDirectory:Premature end of file\\.\n$");
  }
}

TEST(IgesSections, SkipEntityRecord) {
  CDirectoryEntry entry;
  // skipEntityRecord uses the entry's parameter line count to decide how many lines to pass.
  entry.parameterLineCount = 3;
  {
    IgesInput in(record("406,1,", 'P', 1) + record("2,", 'P', 2) + record("3;", 'P', 3) + record("110;", 'P', 4));
    firstLine();
    // Skipping three lines leaves the record's last line, "3;", current, with field status -2, so
    // the 110 record is still ahead for the next readRecordLine.
    skipEntityRecord(&entry);
    EXPECT_EQ(S.fieldStatus, -2);
    EXPECT_TRUE(entry.geometryRead);
    EXPECT_EQ(S.errorCode, 0);
    EXPECT_EQ(currentLineText().substr(0, 2), "3;");
  }
  {
    SCOPED_TRACE("a count beyond the section");
    // A count far past the lines present runs the skip into the Terminate line. It stops there
    // with field status -4 and error code 1 instead of reading on.
    entry.parameterLineCount = 2000000000;
    IgesInput in(record("406,1,", 'P', 1) + record("S      1G      1D      2P      1", 'T'));
    firstLine();
    CaptureStderr();
    skipEntityRecord(&entry);
    GetCapturedStderr();
    EXPECT_EQ(S.fieldStatus, -4);
    EXPECT_EQ(S.errorCode, 1);
  }
}

}  // namespace
