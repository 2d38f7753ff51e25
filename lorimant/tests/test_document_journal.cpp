// The document's journal: header on creation, epilogue on destruction, the
// database connection line, and one journal per document.
#include "analysis/model/CLog.h"
#include "test_document_support.h"

using namespace document_test;

namespace {

// The six lines the tests expect to close every journal, after the 16 header lines; with no
// operation in between a journal has 16 + 6 = 22 lines.
const std::vector<std::string> kEpilogue = {
    "Set xscn = Nothing", "Exit Sub", "ErrHandler:", "\tMsgBox err.Description", "\tSet xscn = Nothing", "End Sub"};

}  // namespace

// The document is destroyed straight after construction, so the journal holds only header and
// epilogue: text[16] onward must equal kEpilogue, which also pins the header at exactly 16 lines.
TEST_F(DocumentTest, JournalHasHeaderAndAlwaysTheEpilogue) {
  { CXSectionAnalysisDoc doc; }
  const auto files = journals();
  ASSERT_EQ(files.size(), 1u);
  // rfind with position 0 returns 0 only when the file name starts with the prefix.
  EXPECT_EQ(files[0].filename().string().rfind("LorimantDocument_", 0), 0u);
  const auto text = lines(files[0]);
  ASSERT_EQ(text.size(), 16u + 6u);
  EXPECT_EQ(text[2], "'Version 2.0");
  EXPECT_EQ(text[7], "Dim xscn As LorimantDocument");
  EXPECT_EQ(text[15], "xscn.ClearAll");
  EXPECT_EQ(std::vector<std::string>(text.begin() + 16, text.end()), kEpilogue);
}

TEST_F(DocumentTest, ConnectDatabaseOnlyWhenTheDefaultFileExists) {
  // Each pass runs with the default database file absent, then present; the journals of the
  // previous pass are removed first so exactly one journal is counted.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    for (const auto& f : journals()) fs::remove(f);
    if (present) {
      fs::create_directories(root_ / "data" / "lorimant");
      // An empty file is enough: only whether the file exists decides the connection.
      std::ofstream(root_ / "data" / "lorimant" / "Quenholt.sqldb") << "";
    }
    {
      CXSectionAnalysisDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      // OnNewDocument gives both the document and the global gUnitSystem the value 2.
      EXPECT_EQ(doc.unitSystem(), 2);
      EXPECT_EQ(static_cast<int>(gUnitSystem), 2);
      EXPECT_EQ(doc.model()->materialDatabasePath.IsEmpty(), !present);
    }
    const auto files = journals();
    ASSERT_EQ(files.size(), 1u);
    const auto text = lines(files[0]);
    const std::string expected =
        "xscn.ConnectDatabase \"" + (root_ / "data" / "lorimant" / "Quenholt.sqldb").string() + "\"";
    EXPECT_EQ(std::count(text.begin(), text.end(), expected), present ? 1 : 0);
    // The one ConnectDatabase line is the only difference: 22 lines without the file, 23 with it.
    EXPECT_EQ(text.size(), 16u + (present ? 1u : 0u) + 6u);
  }
}

// Two documents made back to back, within the same second, still get journals of their own.
TEST_F(DocumentTest, TwoDocumentsInOneSecondWriteTwoJournals) {
  CXSectionAnalysisDoc first;
  CXSectionAnalysisDoc second;
  EXPECT_EQ(journals().size(), 2u);
}

// Answering yes marks the model in gDeletingScn; OnCloseDocument then clears the mark and drops
// the root sub-section, and the journal gains no line for it (still 22).
TEST_F(DocumentTest, ClosingAnsweredYesJournalsNoDeletion) {
  {
    CXSectionAnalysisDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    Hooks::scriptAnswers({IDYES});
    ASSERT_TRUE(doc.SaveModified());
    EXPECT_EQ(gDeletingScn, doc.model());
    doc.OnCloseDocument();
    EXPECT_EQ(gDeletingScn, nullptr);
    EXPECT_EQ(doc.model()->rootSubSection(), nullptr);
  }
  const auto text = lines(journals().at(0));
  EXPECT_EQ(text.size(), 16u + 6u);
}

// The document is modified first, so the question is asked; No makes SaveModified return false,
// keeps the modified flag and sets no closing mark.
TEST_F(DocumentTest, CloseQuestionAnsweredNoKeepsTheDocument) {
  CXSectionAnalysisDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.ModelChanged();
  Hooks::scriptAnswers({IDNO});
  EXPECT_FALSE(doc.SaveModified());
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Are you sure you want to close the current document?"));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"File Operations"));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(gDeletingScn, nullptr);
}

namespace {
// A frame that records which document it was asked to show, and the
// message boxes shown by then.
class ShowingFrame : public SectionFrame {
 public:
  // Storing the box count at the moment of showing lets the test check that the document was shown
  // before any question was asked (boxesBefore 0).
  void ShowDocument(CXSectionAnalysisDoc& doc) override {
    shown.push_back(&doc);
    boxesBefore.push_back(Hooks::messageBoxes().size());
  }
  std::vector<CXSectionAnalysisDoc*> shown;
  std::vector<std::size_t> boxesBefore;
};
}  // namespace

// Closing asks about a document: it is shown before the first question
// (Exit over two documents once asked about the one behind the other).
// Closed without asking and unmodified, nothing is asked, nothing shown;
// an embedded document asks nothing of the frame.
TEST_F(DocumentTest, TheDocumentAskedAboutIsShownFirst) {
  ShowingFrame frame;
  CXSectionAnalysisDoc doc(&frame);
  ASSERT_TRUE(doc.OnNewDocument());
  Hooks::scriptAnswers({IDNO});
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_EQ(frame.shown, std::vector<CXSectionAnalysisDoc*>{&doc});
  EXPECT_EQ(frame.boxesBefore, std::vector<std::size_t>{0});

  gCloseWithoutAsking = true;
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(frame.shown.size(), 1u);
  // A SaveModified that returns true can leave gDeletingScn set, so it is cleared before the next
  // call.
  gDeletingScn = nullptr;
  doc.ModelChanged();
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(frame.shown.size(), 2u);
  gDeletingScn = nullptr;
  gCloseWithoutAsking = false;

  ShowingFrame other;
  CXSectionAnalysisDoc embedded(&other);
  ASSERT_TRUE(embedded.OnNewDocument());
  // The flag is set after OnNewDocument; from then on SaveModified returns true and the frame's
  // ShowDocument is never called.
  embedded.embedded = true;
  EXPECT_TRUE(embedded.SaveModified());
  gCloseWithoutAsking = false;
  gDeletingScn = nullptr;
  EXPECT_TRUE(other.shown.empty());
}

namespace {
// A document whose save-changes prompt is cancelled.
class CancellingDoc : public CXSectionAnalysisDoc {
 public:
  // Returning false stands for the user cancelling the prompt.
  bool SaveChangesPrompt() override { return false; }
};
}  // namespace

// The cancelled prompt leaves gDeletingScn null, so the later OnCloseDocument does not drop the
// root sub-section.
TEST_F(DocumentTest, CancelledSavePromptClearsTheClosingMark) {
  CancellingDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_EQ(gDeletingScn, nullptr);
  doc.OnCloseDocument();  // a later clearing leaves the section alone
  EXPECT_NE(doc.model()->rootSubSection(), nullptr);
}

// After an embedded document's close, another new, unmodified document also closes with true and
// no message box appears.
TEST_F(DocumentTest, EmbeddedCloseNeverAsksAgain) {
  CXSectionAnalysisDoc embedded;
  embedded.embedded = true;
  EXPECT_TRUE(embedded.SaveModified());
  CXSectionAnalysisDoc other;
  EXPECT_TRUE(other.SaveModified());
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}
