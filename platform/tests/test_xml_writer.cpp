// The XML writer and the file streams under it.
#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/tests/test_xml_files.h"
#include "platform/xml/CXmlFileStream.h"
#include "platform/xml/CXmlWriter.h"

namespace {

// Each test gets its own scratch folder. stream_ keeps the stream of the latest open() so that
// commit() can reach it.
class XmlWriterTest : public ::testing::Test {
 protected:
  // ASSERT inside SetUp stops the test before its body runs if the scratch folder could not be
  // made.
  void SetUp() override { ASSERT_TRUE(folder.ok()); }

  // A writer on a new file of the scratch folder, indented.
  // The file appears when commit() puts it in place.
  std::unique_ptr<CXmlWriter> open(const std::string& name) {
    // This binds to the member, so the stream CreateStreamOnFile hands back lands in stream_. A
    // second open() replaces the earlier stream.
    std::shared_ptr<CXmlFileStream>& stream = stream_;
    // CreateWrite does not make the file visible; the tests show it appearing or being replaced
    // only on Commit.
    EXPECT_EQ(CreateStreamOnFile(folder.file(name).wstring().c_str(), XmlStreamMode::CreateWrite, stream), S_OK);
    std::unique_ptr<CXmlWriter> writer;
    EXPECT_EQ(CreateXmlWriter(writer), S_OK);
    // Indenting gives the two blanks per nesting level and the newline after each tag seen in the
    // expected texts.
    EXPECT_EQ(writer->SetIndent(true), S_OK);
    EXPECT_EQ(writer->SetOutput(stream), S_OK);
    return writer;
  }

  HRESULT commit() { return stream_->Commit(); }

  XmlScratchFolder folder;
  std::shared_ptr<CXmlFileStream> stream_;
};

}  // namespace

// Passing nullptr as an attribute value writes an empty value. FullEndElement always writes an
// explicit end tag, even for an element with no content. In values, the quote, <, > and & become
// entity references, and ü (U+00FC) becomes the character reference &#xFC;.
TEST_F(XmlWriterTest, WritesIndentedElementsWithFullEndTagsAndEscapedValues) {
  auto writer = open("doc.xml");
  EXPECT_EQ(writer->StartElement(L"SectionPropertiesExport"), S_OK);
  EXPECT_EQ(writer->WriteAttribute(L"SectionName", L"Beam \"A\" <1> & M\u00fcller"), S_OK);
  EXPECT_EQ(writer->StartElement(L"Area"), S_OK);
  EXPECT_EQ(writer->WriteAttribute(L"Value", L"1"), S_OK);
  EXPECT_EQ(writer->WriteAttribute(L"Dimension", nullptr), S_OK);
  EXPECT_EQ(writer->FullEndElement(), S_OK);
  EXPECT_EQ(writer->StartElement(L"Empty"), S_OK);
  EXPECT_EQ(writer->FullEndElement(), S_OK);
  EXPECT_EQ(writer->FullEndElement(), S_OK);
  // EndDocument also closes elements still open, as the other tests show: <dataroot></dataroot> in
  // the prolog test, and v and root in the character test.
  EXPECT_EQ(writer->EndDocument(), S_OK);
  // Flush alone does not change the file on disk; the last test reads the old content after it.
  EXPECT_EQ(writer->Flush(), S_OK);
  EXPECT_EQ(commit(), S_OK);

  // No declaration, two blanks per level, no empty-element tags.
  EXPECT_EQ(readXmlTestFile(folder.file("doc.xml")),
            "<SectionPropertiesExport SectionName=\"Beam &quot;A&quot; &lt;1&gt; &amp; M&#xFC;ller\">\n"
            "  <Area Value=\"1\" Dimension=\"\"></Area>\n"
            "  <Empty></Empty>\n"
            "</SectionPropertiesExport>\n");
  EXPECT_TRUE(xmllintAccepts(folder.file("doc.xml")));
}

// StartDocument writes the version 1.0, UTF-8 declaration. WriteDTD with only a name, and null for
// the other three arguments, writes a bare DOCTYPE. WritePI writes target and data on one line.
TEST_F(XmlWriterTest, WritesDeclarationDocumentTypeAndProcessingInstruction) {
  auto writer = open("prolog.xml");
  EXPECT_EQ(writer->StartDocument(), S_OK);
  EXPECT_EQ(writer->WriteDTD(L"dataroot", nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(writer->WritePI(L"dataroot", L"generated=\"now\""), S_OK);
  EXPECT_EQ(writer->StartElement(L"dataroot"), S_OK);
  EXPECT_EQ(writer->EndDocument(), S_OK);
  EXPECT_EQ(writer->Flush(), S_OK);
  EXPECT_EQ(commit(), S_OK);
  EXPECT_EQ(readXmlTestFile(folder.file("prolog.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE dataroot>\n"
            "<?dataroot generated=\"now\"?>\n"
            "<dataroot></dataroot>\n");
  EXPECT_TRUE(xmllintAccepts(folder.file("prolog.xml")));
}

// A document dropped before its commit leaves no file, flushed or not,
// and the file it was to replace stays.
TEST_F(XmlWriterTest, DroppedWriterLeavesNoFile) {
  // The first name has no file yet and the second already exists. Both writers are dropped, writer
  // first and then stream, without Commit, even though part of each document was flushed.
  writeXmlTestFile(folder.file("kept.xml"), "old");
  for (const char* name : {"cut.xml", "kept.xml"}) {
    auto writer = open(name);
    // Return values are not checked here; only the effect on disk after the drop is tested.
    writer->StartElement(L"root");
    writer->StartElement(L"a");
    writer->FullEndElement();
    EXPECT_EQ(writer->Flush(), S_OK);
    writer->StartElement(L"b");
    writer.reset();
    stream_.reset();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("cut.xml")));
  EXPECT_EQ(readXmlTestFile(folder.file("kept.xml")), "old");
  // Exactly one entry, kept.xml, remains in the folder, so dropping a stream leaves no extra file
  // of any name behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), std::filesystem::directory_iterator()),
            1);
}

TEST_F(XmlWriterTest, RefusesCallsOutOfOrderWithoutPrinting) {
  // A writer with no output set refuses both writing and flushing with XML_E_UNEXPECTED.
  std::unique_ptr<CXmlWriter> unopened;
  ASSERT_EQ(CreateXmlWriter(unopened), S_OK);
  EXPECT_EQ(unopened->StartElement(L"a"), XML_E_UNEXPECTED);
  EXPECT_EQ(unopened->Flush(), XML_E_UNEXPECTED);

  auto writer = open("bad.xml");
  // Stderr is captured so the test can show that refusals print nothing; the reason is kept and
  // read through errorText() instead.
  testing::internal::CaptureStderr();
  EXPECT_EQ(writer->StartElement(nullptr), E_INVALIDARG);
  EXPECT_EQ(writer->WriteAttribute(L"", L"v"), E_INVALIDARG);
  // There is no open element to close, and no open start tag for an attribute to join.
  EXPECT_EQ(writer->FullEndElement(), XML_E_INVALIDACTION);
  EXPECT_EQ(writer->WriteAttribute(L"a", L"v"), XML_E_INVALIDACTION);
  EXPECT_EQ(writer->StartElement(L"root"), S_OK);
  // Once the root element is started, a declaration can no longer be written.
  EXPECT_EQ(writer->StartDocument(), XML_E_INVALIDACTION);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(writer->errorText(), "");
  EXPECT_EQ(writer->SetOutput(nullptr), E_INVALIDARG);
}

// Names are refused when they contain a space, start with a digit or a hyphen, or contain a colon
// or <. A name starting with an underscore and holding a hyphen, a dot, U+00B7 or Ä is accepted.
TEST_F(XmlWriterTest, RefusesNamesAndCharactersThatXmlDoesNotAllow) {
  auto writer = open("chars.xml");
  ASSERT_EQ(writer->StartElement(L"root"), S_OK);
  struct NameCase {
    const wchar_t* name;
    HRESULT expected;
  } names[] = {
      {L"bad name", XML_E_NAMECHARACTER}, {L"1x", XML_E_NAMECHARACTER}, {L"-x", XML_E_NAMECHARACTER},
      {L"od:x", XML_E_NAMECHARACTER},  // no prefixes here
      {L"a<b", XML_E_NAMECHARACTER},      {L"_x-1.b·", S_OK},           {L"Ärea", S_OK},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(CStringA(c.name).str());
    EXPECT_EQ(writer->StartElement(c.name), c.expected);
    // An accepted element is closed at once so that every case is nested directly in root.
    if (c.expected == S_OK) {
      EXPECT_EQ(writer->FullEndElement(), S_OK);
    } else {
      // A refused name is also refused as a processing-instruction target, with the same code.
      EXPECT_EQ(writer->WritePI(c.name, L"x"), c.expected);
    }
  }
  // v stays open for the attribute cases. Refused attributes never reach its start tag, as the
  // expected output shows.
  ASSERT_EQ(writer->StartElement(L"v"), S_OK);
  EXPECT_EQ(writer->WriteAttribute(L"bad name", L"x"), XML_E_NAMECHARACTER);
  // Control characters other than tab, line feed and carriage return, the
  // two non-characters at the end of the first plane and lone surrogates.
  for (const wchar_t* value : {L"a\x01", L"\x1F", L"x\uFFFE", L"\uFFFF"})
    EXPECT_EQ(writer->WriteAttribute(L"x", value), XML_E_XMLCHARACTER);
  // A high surrogate with no low surrogate after it.
  const wchar_t loneSurrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
  EXPECT_EQ(writer->WriteAttribute(L"x", loneSurrogate), XML_E_XMLCHARACTER);
  EXPECT_EQ(writer->WritePI(L"pi", L"\x02"), XML_E_XMLCHARACTER);
  // Tab and U+1F600 are allowed; the expected output writes them as &#9; and &#x1F600;.
  const wchar_t astral[] = {L'\t', static_cast<wchar_t>(0x1F600), L'\0'};
  EXPECT_EQ(writer->WriteAttribute(L"ok", astral), S_OK);
  EXPECT_EQ(writer->EndDocument(), S_OK);
  EXPECT_EQ(writer->Flush(), S_OK);
  EXPECT_EQ(commit(), S_OK);

  // Nothing refused reached the file, which stays well-formed.
  EXPECT_EQ(readXmlTestFile(folder.file("chars.xml")),
            "<root>\n"
            "  <_x-1.b\xC2\xB7></_x-1.b\xC2\xB7>\n"
            "  <\xC3\x84rea></\xC3\x84rea>\n"
            "  <v ok=\"&#9;&#x1F600;\"></v>\n"
            "</root>\n");
  EXPECT_TRUE(xmllintAccepts(folder.file("chars.xml")));
}

TEST_F(XmlWriterTest, FileStreamFailuresCarryTheSystemErrorCode) {
  std::shared_ptr<CXmlFileStream> stream;
  // 0x8007xxxx wraps a system error number of the Windows platform: 2 is
  // "file not found", 5 "access denied" (what opening a folder as a file gives).
  struct Case {
    std::filesystem::path path;
    XmlStreamMode mode;
    HRESULT expected;
  } cases[] = {
      {folder.file("missing/out.xml"), XmlStreamMode::CreateWrite, static_cast<HRESULT>(0x80070002u)},
      {folder.file("absent.xml"), XmlStreamMode::Read, static_cast<HRESULT>(0x80070002u)},
      {folder.file(""), XmlStreamMode::CreateWrite, static_cast<HRESULT>(0x80070005u)},
      {folder.file(""), XmlStreamMode::Read, static_cast<HRESULT>(0x80070005u)},
  };
  // stream is reused across the cases, so the check after each case shows that a failed open
  // leaves it empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(CreateStreamOnFile(c.path.wstring().c_str(), c.mode, stream), c.expected);
    EXPECT_FALSE(stream);
  }
  // Both a null path and an empty path are refused as arguments, before any attempt to open a
  // file.
  EXPECT_EQ(CreateStreamOnFile(nullptr, XmlStreamMode::Read, stream), E_INVALIDARG);
  EXPECT_EQ(CreateStreamOnFile(L"", XmlStreamMode::CreateWrite, stream), E_INVALIDARG);
}

// The old text is longer than the new document. The read after commit, which shows only
// "<n></n>\n", proves the file is replaced whole and no tail of the old text remains.
TEST_F(XmlWriterTest, CommittingReplacesAnExistingFile) {
  writeXmlTestFile(folder.file("old.xml"), "old content that is longer");
  auto writer = open("old.xml");
  writer->StartElement(L"n");
  writer->EndDocument();
  writer->Flush();
  EXPECT_EQ(readXmlTestFile(folder.file("old.xml")), "old content that is longer");
  EXPECT_EQ(commit(), S_OK);
  EXPECT_EQ(readXmlTestFile(folder.file("old.xml")), "<n></n>\n");
}
