// A headless run whose section view cannot be made refuses to run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "lorimant/view/HeadlessRun.h"
#include "test_document_support.h"

namespace {

namespace fs = std::filesystem;

// The cause of the failure the view maker below reports.
constexpr const char* kCause = "no drawing context for 640 x 480 pixels";

std::unique_ptr<CThickSectionView> failingView(CXSectionAnalysisDoc&, int width, int height) {
  throw std::runtime_error("no drawing context for " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels");
}

class HeadlessRunView : public document_test::DocumentTest {
 protected:
  void TearDown() override {
    SetHeadlessViewMaker(nullptr);
    DocumentTest::TearDown();
  }
};

// A macro that draws needs the view: when it cannot be made, the run is a
// failure naming the cause, and no statement takes effect (nothing printed,
// nothing written, the document never handed back as run).
TEST_F(HeadlessRunView, AViewThatCannotBeMadeRunsNothingAndSaysWhy) {
  SetHeadlessViewMaker(failingView);
  const fs::path saved = root_ / "never.qhscn";
  std::istringstream in(
      "xscn.SetUnitSystem QHT_SI\n"
      "xscn.AddRectangle \"root\",\"R1\",4,2,0,0,0,1,0,1\n"
      "xscn.FileSave \"" +
      saved.string() + "\"\n");
  std::ostringstream out;
  std::string journal;
  HeadlessRunReport report;
  bool inspected = false;
  const JournalRunResult r = RunMacroHeadless(
      in, out, &journal, [&](CXSectionAnalysisDoc&) { inspected = true; }, &report);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.lineNumber, 0);
  EXPECT_EQ(r.description, std::string("The section's view could not be made (") + kCause + "); nothing was run.");
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(inspected);
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_TRUE(report.written.empty());
}

}  // namespace
