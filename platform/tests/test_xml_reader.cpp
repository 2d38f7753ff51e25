// The XML pull reader.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <libxml/parserInternals.h>

#include "platform/tests/test_xml_files.h"
#include "platform/xml/CXmlReader.h"
#include "platform/xml/CXmlWriter.h"

namespace {

// Opens a file stream and a reader on it, with DTD processing set to Prohibit before the input is
// given. Each step is only checked with EXPECT, so if a step fails the reader is still returned
// and the test fails later on it.
std::unique_ptr<CXmlReader> openReader(const std::filesystem::path& path) {
  std::shared_ptr<CXmlFileStream> stream;
  EXPECT_EQ(CreateStreamOnFile(path.wstring().c_str(), XmlStreamMode::Read, stream), S_OK);
  std::unique_ptr<CXmlReader> reader;
  EXPECT_EQ(CreateXmlReader(reader), S_OK);
  EXPECT_EQ(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit), S_OK);
  EXPECT_EQ(reader->SetInput(stream), S_OK);
  return reader;
}

// Builds the path of a named file in the xml folder under LORIMANT_TEST_DATA.
std::filesystem::path fixture(const char* name) { return std::filesystem::path(LORIMANT_TEST_DATA) / "xml" / name; }

using Getter = HRESULT (CXmlReader::*)(const wchar_t**, UINT*);

// The text a getter hands out, checked against the length it reports.
std::wstring text(CXmlReader& reader, Getter getter) {
  const wchar_t* text = nullptr;
  // The length starts at a value none of these texts has, so a getter that never writes it fails
  // the check below instead of passing by chance.
  UINT length = 12345;
  EXPECT_EQ((reader.*getter)(&text, &length), S_OK);
  // A null text comes back as the marker "<null>" so it can't be mistaken for an empty string in
  // comparisons.
  if (text == nullptr) return L"<null>";
  EXPECT_EQ(length, std::wcslen(text));
  return text;
}

using Node = std::tuple<int, std::wstring, std::wstring>;

// Every node up to the end: type, prefix and local name.
std::vector<Node> walk(CXmlReader& reader, HRESULT& last) {
  std::vector<Node> nodes;
  XmlNodeType type;
  // Read gives S_OK once per node. The loop stops on the first other result, which is S_FALSE at
  // the end or an error code, and leaves it in last for the caller to check.
  while ((last = reader.Read(&type)) == S_OK)
    nodes.emplace_back(type, text(reader, &CXmlReader::GetPrefix), text(reader, &CXmlReader::GetLocalName));
  // Whatever stopped the loop, the reader must have set the type to None, including on the failure
  // paths tested below.
  EXPECT_EQ(type, XmlNodeType_None);
  return nodes;
}

// Records every outside file or address that libxml2 is asked to load.
class LoadRecorder {
 public:
  // Installs record as libxml2's loader for the whole process and keeps the one before it, which
  // the destructor puts back.
  LoadRecorder() : previous_(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(&record); }
  ~LoadRecorder() { xmlSetExternalEntityLoader(previous_); }
  // A function-local static, because record is a plain function pointer with no object to write
  // into. Callers clear it before they install a recorder.
  static std::vector<std::string>& loads() {
    static std::vector<std::string> urls;
    return urls;
  }

 private:
  static xmlParserInputPtr record(const char* url, const char* id, xmlParserCtxtPtr) {
    // Keeps the URL, or else the public ID, or else "?". It returns null, so nothing is ever
    // loaded.
    loads().push_back(url ? url : id ? id : "?");
    return nullptr;
  }
  xmlExternalEntityLoader previous_;
};

// Short names for node types, so the expected lists stay readable.
constexpr int E = XmlNodeType_Element;
constexpr int End = XmlNodeType_EndElement;
constexpr int Ws = XmlNodeType_Whitespace;

}  // namespace

TEST(XmlReader, WalksElementsWithPrefixesAndLocalNames) {
  auto reader = openReader(fixture("walk.xml"));
  HRESULT last = S_OK;
  // Whitespace, comment and text nodes carry empty prefix and local name. Only elements and end
  // tags are named.
  std::vector<Node> expected = {
      {E, L"", L"SectionPropertiesExport"},
      {Ws, L"", L""},
      {XmlNodeType_Comment, L"", L""},
      {Ws, L"", L""},
      {E, L"", L"Area"},
      {End, L"", L"Area"},
      {Ws, L"", L""},
      {E, L"q", L"Pang"},
      {Ws, L"", L""},
      {E, L"", L"Text"},
      {XmlNodeType_Text, L"", L""},
      {End, L"", L"Text"},
      {Ws, L"", L""},
      {End, L"", L"SectionPropertiesExport"},
  };
  EXPECT_EQ(walk(*reader, last), expected);
  // The end of input is S_FALSE, not an error. A further Read, even with a null type pointer,
  // gives S_FALSE again.
  EXPECT_EQ(last, S_FALSE);
  EXPECT_EQ(reader->Read(nullptr), S_FALSE);
}

TEST(XmlReader, FindsAttributesAndReportsMissingOnesAsAbsent) {
  auto reader = openReader(fixture("walk.xml"));
  // Standing on no node yet is an error, not an absent attribute.
  EXPECT_TRUE(xmlFailed(reader->MoveToAttributeByName(L"SectionName", nullptr)));
  // Before the first Read, asking for a name also fails.
  const wchar_t* unused = nullptr;
  EXPECT_TRUE(xmlFailed(reader->GetLocalName(&unused, nullptr)));

  XmlNodeType type;
  ASSERT_EQ(reader->Read(&type), S_OK);
  // The first Read lands on the root element.
  ASSERT_EQ(reader->MoveToAttributeByName(L"SectionName", nullptr), S_OK);
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), L"Beam 1");

  // Skip to <Area>.
  while (reader->Read(&type) == S_OK && text(*reader, &CXmlReader::GetLocalName) != L"Area") {
  }
  ASSERT_EQ(type, XmlNodeType_Element);
  // An element's own value is empty. Its data sits in its attributes.
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), L"");
  // An empty namespace matches an unprefixed attribute, the same as a null one.
  EXPECT_EQ(reader->MoveToAttributeByName(L"Value", L""), S_OK);
  EXPECT_EQ(reader->GetNodeType(&type), S_OK);
  EXPECT_EQ(type, XmlNodeType_Attribute);
  EXPECT_EQ(text(*reader, &CXmlReader::GetLocalName), L"Value");
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), L"12.5");
  EXPECT_EQ(reader->MoveToAttributeByName(L"Dimension", nullptr), S_OK);
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), L"cm^2");
  // Absent: the position stays on the attribute found last.
  EXPECT_EQ(reader->MoveToAttributeByName(L"Missing", nullptr), S_FALSE);
  EXPECT_EQ(text(*reader, &CXmlReader::GetLocalName), L"Dimension");
  // Returns from the attribute to the element that owns it, so names again describe the element.
  EXPECT_EQ(reader->MoveToElement(), S_OK);
  EXPECT_EQ(text(*reader, &CXmlReader::GetLocalName), L"Area");
  // A null name is a bad argument, not a miss.
  EXPECT_EQ(reader->MoveToAttributeByName(nullptr, nullptr), E_INVALIDARG);

  // The end tag of <Area> has no attributes.
  ASSERT_EQ(reader->Read(&type), S_OK);
  ASSERT_EQ(type, XmlNodeType_EndElement);
  EXPECT_EQ(reader->MoveToAttributeByName(L"Value", nullptr), S_FALSE);

  // <q:Pang Value="-0.25"/>: the attribute is in no namespace.
  while (reader->Read(&type) == S_OK && type != XmlNodeType_Element) {
  }
  // Naming a namespace finds nothing, because an unprefixed attribute takes no namespace from its
  // element's prefix.
  EXPECT_EQ(reader->MoveToAttributeByName(L"Value", L"urn:lorimant:test"), S_FALSE);
  EXPECT_EQ(reader->MoveToAttributeByName(L"Value", nullptr), S_OK);
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), L"-0.25");

  // Text content comes with its references resolved.
  while (reader->Read(&type) == S_OK && type != XmlNodeType_Text) {
  }
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), L"x & y");
}

TEST(XmlReader, StopsAtADocumentTypeDeclaration) {
  auto reader = openReader(fixture("doctype.xml"));
  testing::internal::CaptureStderr();
  XmlNodeType type;
  // The refusal comes on the very first Read, before any node, and the type is set to None.
  EXPECT_EQ(reader->Read(&type), XML_E_DTDPROHIBITED);
  EXPECT_EQ(type, XmlNodeType_None);
  // The failure sticks: later Reads and getters repeat the same code.
  EXPECT_EQ(reader->Read(&type), XML_E_DTDPROHIBITED);
  const wchar_t* name = nullptr;
  EXPECT_EQ(reader->GetLocalName(&name, nullptr), XML_E_DTDPROHIBITED);
  // The parser's complaint must not reach stderr.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XmlReader, ReadsNothingOutsideTheFile) {
  XmlScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  // Each outside file carries a marker, so any of its content that leaks into the error text can
  // be found.
  writeXmlTestFile(folder.file("secret.txt"), "SECRET-MARKER");
  writeXmlTestFile(folder.file("outside.dtd"), "<!ENTITY inner \"DTD-MARKER\">");
  std::string secret = "file://" + folder.file("secret.txt").string();
  std::string outside = "file://" + folder.file("outside.dtd").string();
  writeXmlTestFile(folder.file("entity.xml"), "<!DOCTYPE r SYSTEM \"" + outside +
                                                  "\" [\n"
                                                  "  <!ENTITY e SYSTEM \"" +
                                                  secret +
                                                  "\">\n"
                                                  "  <!ENTITY % p SYSTEM \"" +
                                                  outside +
                                                  "\"> %p;\n"
                                                  "  <!ENTITY remote SYSTEM \"http://192.0.2.1/x\">\n"
                                                  "]>\n"
                                                  "<r a=\"&inner;\">&e;&remote;</r>\n");

  // Emptied before the recorder goes in, so loads left from earlier tests don't count.
  LoadRecorder::loads().clear();
  LoadRecorder recorder;
  auto reader = openReader(folder.file("entity.xml"));
  testing::internal::CaptureStderr();
  HRESULT last = S_OK;
  std::vector<Node> nodes = walk(*reader, last);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The doctype alone stops the walk before any node, so none of the entities is ever resolved.
  EXPECT_EQ(last, XML_E_DTDPROHIBITED);
  EXPECT_TRUE(nodes.empty());
  // The message, and so front(), is only evaluated when the list is not empty.
  EXPECT_TRUE(LoadRecorder::loads().empty()) << LoadRecorder::loads().front();
  EXPECT_EQ(reader->errorText().find("MARKER"), std::string::npos);
}

TEST(XmlReader, BrokenInputGivesTheNodesBeforeTheBreakThenAFailure) {
  auto reader = openReader(fixture("truncated.xml"));
  testing::internal::CaptureStderr();
  HRESULT last = S_OK;
  std::vector<Node> nodes = walk(*reader, last);
  EXPECT_EQ(last, XML_E_PARSE);
  // The parser may look ahead past the blanks before the break.
  std::vector<Node> expected = {
      {E, L"", L"SectionPropertiesExport"},
      {Ws, L"", L""},
      {E, L"", L"Area"},
      {End, L"", L"Area"},
  };
  ASSERT_GE(nodes.size(), expected.size());
  EXPECT_LE(nodes.size(), expected.size() + 1);
  // Drops the one look-ahead node, if present, so the rest can be compared exactly.
  nodes.resize(expected.size());
  EXPECT_EQ(nodes, expected);
  // The parse error stays for every later Read.
  EXPECT_EQ(reader->Read(nullptr), XML_E_PARSE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The failure is described in errorText instead of being printed.
  EXPECT_NE(reader->errorText(), "");
}

TEST(XmlReader, RefusesUnknownPropertiesAndASecondInput) {
  std::unique_ptr<CXmlReader> reader;
  ASSERT_EQ(CreateXmlReader(reader), S_OK);
  // Reading before any input is set is XML_E_UNEXPECTED.
  EXPECT_EQ(reader->Read(nullptr), XML_E_UNEXPECTED);
  // Only the Prohibit value is accepted for DtdProcessing here, and 1 is refused.
  EXPECT_EQ(reader->SetProperty(XmlReaderProperty_DtdProcessing, 1), E_INVALIDARG);
  EXPECT_EQ(reader->SetInput(nullptr), E_INVALIDARG);
  std::shared_ptr<CXmlFileStream> stream;
  ASSERT_EQ(CreateStreamOnFile(fixture("walk.xml").wstring().c_str(), XmlStreamMode::Read, stream), S_OK);
  EXPECT_EQ(reader->SetInput(stream), S_OK);
  // Input can be set once. A second SetInput is refused, even with the same stream.
  EXPECT_EQ(reader->SetInput(stream), XML_E_UNEXPECTED);
}

TEST(XmlReader, ReadsBackWhatTheWriterWrote) {
  XmlScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  // The name mixes accented and Greek letters, a character outside the Basic Multilingual Plane,
  // and quotes, ampersand and angle brackets, so the round trip covers both encoding and escaping.
  const wchar_t* name = L"Tr\u00e4ger \u03c3 \U0001D4D0 \"1\" & <2>";
  {
    std::shared_ptr<CXmlFileStream> stream;
    ASSERT_EQ(CreateStreamOnFile(folder.file("round.xml").wstring().c_str(), XmlStreamMode::CreateWrite, stream), S_OK);
    CXmlWriter writer;
    ASSERT_EQ(writer.SetOutput(stream), S_OK);
    writer.StartElement(L"SectionPropertiesExport");
    writer.WriteAttribute(L"SectionName", name);
    // Flush and Commit are checked, so the bytes are known to be in the file before the stream is
    // dropped and the reader opens it.
    writer.EndDocument();
    ASSERT_EQ(writer.Flush(), S_OK);
    ASSERT_EQ(stream->Commit(), S_OK);
  }
  auto reader = openReader(folder.file("round.xml"));
  ASSERT_EQ(reader->Read(nullptr), S_OK);
  ASSERT_EQ(reader->MoveToAttributeByName(L"SectionName", nullptr), S_OK);
  EXPECT_EQ(text(*reader, &CXmlReader::GetValue), name);
}
