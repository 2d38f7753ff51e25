// Printing from the windowed program: Print from the menu with the print
// information dialog filled and confirmed writes the report into a PDF file
// with the page count the view computed and the values of the section,
// Print Preview opens the preview frame, and
// the start-up switch /pt prints a document without a window and ends.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "lorimant/document/MainFrameCommands.h"
#include "lorimant/tests/PdfReading.h"
#include "lorimant/tests/test_gui_support.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/CSectionDocView.h"
#include "lorimant/ui/PrintInfoWindow.h"
#include "platform/core/Settings.h"
#include "platform/tests/DialogTestSupport.h"
#include "platform/ui/WxPrinting.h"

namespace {

using namespace gui_lorimant_test;
using namespace pdf_reading;
using dialog_test::Click;
using dialog_test::ModalScript;
using dialog_test::Tick;
using dialog_test::Type;

// The number of pages of a PDF file as pdfinfo reads it; -1 when it cannot.
int PdfPageCount(const fs::path& pdf) {
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return -1;
  int pages = -1;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr)
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(out);
  return pages;
}

// The pairs of words of one page whose boxes overlap (by more than a
// hair: a quarter of a point each way), as "page: a / b" texts.
std::vector<std::string> OverlappingWords(const std::vector<PdfWord>& words) {
  constexpr double kHair = 0.25;
  std::vector<std::string> found;
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i];
      const PdfWord& b = words[j];
      if (a.page != b.page) continue;
      const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (w > kHair && h > kHair) found.push_back(std::to_string(a.page) + ": " + a.text + " / " + b.text);
    }
  return found;
}

// The number printed after label on the label's first line; NaN when none.
double NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  const std::string rest = text.substr(at + label.size(), text.find('\n', at) - at - label.size());
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  return end == rest.c_str() ? std::nan("") : v;
}

// The section's area from its parts: the 8 x 0.5 plate, the rod of radius
// 0.75, the I-beam (web 10 - 2 x 1.2 long and 1 thick, two 9 x 1.2
// flanges, four fillets of radius 0.5, each r² - πr²/4) and the gusset
// (a trapezoid 3 wide with sides 4 and 2).
double SectionArea() {
  const double pi = 3.141592653589793;
  const double fillet = 0.25 - pi * 0.25 / 4;
  return 8 * 0.5 + pi * 0.75 * 0.75 + (10 - 2 * 1.2) * 1 + 2 * 9 * 1.2 + 4 * fillet + (4 + 2) / 2.0 * 3;
}

// Fills the print information dialog d as a user would (title block,
// company, preparer, the title, both ticks) and confirms it.
void FillPrintInformation(CDialog& d, const char* title) {
  Type(d, 460, "Project");
  Type(d, 359, "Spar-7");
  Type(d, 462, "Checked");
  Type(d, 361, "KL");
  Type(d, 243, "Quenholt Structures");
  Type(d, 680, "J. Engineer");
  Type(d, 684, title);
  Tick(d, 292);
  Tick(d, 683);
  Click(d, 200);
}

// The printer dialog answers "print to the file target".
void PrintToFile(const fs::path& target) {
  SetPrintDialogHook([target](wxPrintDialogData& data) {
    data.SetPrintToFile(true);
    data.GetPrintData().SetFilename(wxString::FromUTF8(target.string()));
    return true;
  });
}

// The folder the test program writes its pictures into.
fs::path PictureFolder() { return fs::path(GetProgramFolder().ToUtf8()); }

class GuiPrint : public GuiLorimantTest {
 protected:
  void SetUp() override {
    GuiLorimantTest::SetUp();
    saved = view_test::SharedPrintInfo();
  }
  void TearDown() override {
    view_test::SharedPrintInfo() = saved;
    SetPrintDialogHook(nullptr);
    ProgramPrintData() = wxPrintData();
    GuiLorimantTest::TearDown();
  }
  // A saved section of a plate, a rod, an I-beam and a four-sided gusset.
  fs::path section(const std::string& name) const {
    return savedSection(
        name,
        "xscn.SetUnitSystem QHT_USCS\n"
        "xscn.AddRectangle \"root\",\"Plate\",8,0.5,-4,-6,0,1,0,1\n"
        "xscn.AddDisk \"root\",\"Rod\",0.75,7,0,1\n"
        "xscn.AddIBeam \"root\",\"IB\",10,1,4,1.2,9,1.2,0.5,0.5,90,4,1.2,9,1.2,0.5,0.5,90,0,3,0,-4,0,0,0\n"
        "Set p = xscn.AddArbitraryShape(\"Gusset\", 1)\n"
        "p.AddPoint -9, -4\n"
        "p.AddPoint -6, -4\n"
        "p.AddPoint -6, 0\n"
        "p.AddPoint -9, -2\n"
        "p.LinearFit \"root\"\n"
        "Set p = Nothing\n");
  }
  CPrintInfoDlg saved;
  CThickSectionView* activeView() const {
    auto* docView = dynamic_cast<CSectionDocView*>(manager().GetCurrentView());
    return docView != nullptr ? docView->sectionView() : nullptr;
  }
};

TEST_F(GuiPrint, PrintFromTheMenuWritesTheReportAndThePreviewShowsIt) {
  ASSERT_TRUE(start(section("print.qhscn")));
  CThickSectionView* view = activeView();
  ASSERT_NE(view, nullptr);
  const fs::path pdf = PictureFolder() / "gui_print_report.pdf";
  std::error_code ec;
  fs::remove(pdf, ec);
  // The system print dialog chooses printing into the PDF file.
  int printDialogs = 0;
  SetPrintDialogHook([&](wxPrintDialogData& data) {
    ++printDialogs;
    data.GetPrintData().SetPrintMode(wxPRINT_MODE_FILE);
    data.GetPrintData().SetFilename(wxString::FromUTF8(pdf.string()));
    return true;
  });
  {
    ModalScript script([](CDialog& d) {
      Type(d, 243, "Quenholt Structures");
      Type(d, 680, "J. Engineer");
      Type(d, 684, "Wing spar\nStation 12");
      Tick(d, 292);
      Tick(d, 683);
      Click(d, 200);
    });
    command(kCommandPrint);
  }
  EXPECT_EQ(printDialogs, 1);
  EXPECT_TRUE(unscriptedDialogs_.empty());
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(pdf.string() + ".part"));
  // The picture page, the lists, the shape tables and the I-beam's table.
  EXPECT_GE(view_test::ReportPagesOf(*view), 3);
  EXPECT_EQ(PdfPageCount(pdf), view_test::ReportPagesOf(*view));
  // What is printed: the area (six digits), the rod's row, and the I-beam's
  // origin where the builder put it (point 0 at x 0, y -4).
  const std::string text = PdfText(pdf);
  EXPECT_NEAR(NumberAfter(text, "Ag "), SectionArea(), 5e-6 * SectionArea()) << text;
  EXPECT_EQ(NumberAfter(text, "Rod "), 0.75);
  EXPECT_EQ(NumberAfter(text, "Origin Pt X "), 0.0);
  EXPECT_EQ(NumberAfter(text, "Origin Pt Y "), -4.0);
  EXPECT_EQ(NumberAfter(text, "Origin Pt "), 1.0);

  {
    ModalScript script([](CDialog& d) { Click(d, 200); });
    command(kCommandPrintPreview);
  }
  wxTopLevelWindow* preview = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    if (top != nullptr && top->IsShown() && top->GetTitle() == "Print Preview") preview = top;
  }
  ASSERT_NE(preview, nullptr);
  preview->SetSize(700, 820);
  gui_test::SaveWindowPng(*preview, "gui_print_preview");
  preview->Close(true);
  gui_test::Flush();
  // The view's picture is its own again: a paint after printing draws.
  EXPECT_NE(view_test::RenderPixelsOf(*view), nullptr);
}

// The preview frame shows the page from its first paint: what the canvas
// paints before the program has been idle once already holds the page's
// picture and texts, not a blank sheet.
TEST_F(GuiPrint, PreviewShowsThePageFromItsFirstPaint) {
  ASSERT_TRUE(start(section("preview.qhscn")));
  {
    ModalScript script([](CDialog& d) { Click(d, 200); });
    // The command as the menu sends it, with no idle time after it.
    wxCommandEvent click(wxEVT_MENU, WxCommandId(kCommandPrintPreview));
    frame().HandleWindowEvent(click);
  }
  wxTopLevelWindow* shown = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    if (top != nullptr && top->IsShown() && top->GetTitle() == "Print Preview") shown = top;
  }
  ASSERT_NE(shown, nullptr);
  wxPrintPreviewBase* preview = PrintPreviewOf(shown);
  ASSERT_NE(preview, nullptr);
  wxPreviewCanvas* canvas = preview->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  // Paint the canvas as its first paint event does, into a picture.
  const wxSize size = canvas->GetClientSize();
  ASSERT_GT(size.x, 100);
  ASSERT_GT(size.y, 100);
  wxBitmap bitmap(size);
  wxImage image;
  {
    wxMemoryDC dc(bitmap);
    canvas->DoPrepareDC(dc);
    preview->PaintPage(canvas, dc);
    dc.SelectObject(wxNullBitmap);
    image = bitmap.ConvertToImage();
  }
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  image.SaveFile(wxString::FromUTF8((PictureFolder() / "gui_print_preview_first_paint.png").string()),
                 wxBITMAP_TYPE_PNG);
  // The sheet: the bounds of its white; inside its edge, the page's ink.
  int x0 = size.x, y0 = size.y, x1 = -1, y1 = -1;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x)
      if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  ASSERT_GT(x1 - x0, 100) << "no sheet painted";
  ASSERT_GT(y1 - y0, 100) << "no sheet painted";
  int ink = 0;
  for (int y = y0 + 4; y < y1 - 4; ++y)
    for (int x = x0 + 4; x < x1 - 4; ++x)
      ink += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 160;
  EXPECT_GT(ink, 500) << "a blank sheet: the page is drawn only later";
  shown->Close(true);
  gui_test::Flush();
}

// What every report of the section must show: the title block's texts,
// the property tables with their column headings and the shape tables.
const char* const kReportTexts[] = {"Quenholt Structures",
                                    "J. Engineer",
                                    "Wing spar",
                                    "Project",
                                    "Spar-7",
                                    "Checked",
                                    "KL",
                                    "Elastic Section Properties",
                                    "Plastic Section Properties",
                                    "Group",
                                    "Symbol",
                                    "Value",
                                    "Units",
                                    "Description",
                                    "Rectangle",
                                    "Disk",
                                    "Polygon Shape"};

// Print with "Print to File" chosen in the system's print dialog (the
// dialog says so with its print-to-file flag, as the toolkit's does) and a
// .pdf name: the PDF is written with the whole print information, its
// tables set so that no two words overprint, unset material values empty.
// The dialog offered all pages, not a range of 1 to 65535.
TEST_F(GuiPrint, PrintToFileWritesThePdfWithEveryTableAndNoOverprint) {
  ASSERT_TRUE(start(section("print.qhscn")));
  CThickSectionView* view = activeView();
  ASSERT_NE(view, nullptr);
  // A metal whose bearing values the database left unset.
  auto metal =
      std::make_shared<CMetal>(CString(L"Alloy 7075"), 1.04e7, 3.9e6, 0.33, 0.101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(metal->Fbru15, -99999.0);
  documents()[0]->core().model()->materials.AddTail(metal);
  documents()[0]->core().model()->findShape(L"Plate")->material(metal);
  const fs::path pdf = PictureFolder() / "gui_print_to_file.pdf";
  std::error_code ec;
  fs::remove(pdf, ec);
  bool allPagesOffered = false;
  SetPrintDialogHook([&](wxPrintDialogData& data) {
    allPagesOffered = data.GetAllPages() && data.GetToPage() != 65535;
    data.SetPrintToFile(true);
    data.GetPrintData().SetFilename(wxString::FromUTF8(pdf.string()));
    return true;
  });
  {
    ModalScript script([](CDialog& d) { FillPrintInformation(d, "Wing spar\nStation 12"); });
    command(kCommandPrint);
  }
  EXPECT_TRUE(allPagesOffered);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = PdfText(pdf);
  for (const char* expected : kReportTexts) EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_NE(text.find("Alloy 7075"), std::string::npos);
  EXPECT_NE(text.find("Fbru_15"), std::string::npos);
  EXPECT_EQ(text.find("-99999"), std::string::npos);
  const std::vector<PdfWord> words = PdfWords(pdf);
  EXPECT_GT(words.size(), 100u);
  const std::vector<std::string> overlaps = OverlappingWords(words);
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, first: " << overlaps.front();
  // The plate's row of its shape table: each value under its own heading,
  // as the document made it (8 x 0.5, its origin at -4, -6, not turned).
  const auto plate = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
    return w.text == "Plate" && !UnderHeading(words, w, "Width").empty();
  });
  ASSERT_NE(plate, words.end()) << "no row of the plate under the rectangle's headings";
  const std::pair<const char*, double> columns[] = {{"Width", 8}, {"Height", 0.5}, {"x", -4}, {"y", -6}, {"Angle", 0}};
  for (const auto& [heading, value] : columns) {
    const std::string printed = UnderHeading(words, *plate, heading);
    char* end = nullptr;
    const double read = std::strtod(printed.c_str(), &end);
    EXPECT_TRUE(!printed.empty() && *end == '\0' && std::abs(read - value) < 1e-9)
        << "under " << heading << ": \"" << printed << "\", made " << value;
  }
  const fs::path prefix = PictureFolder() / "gui_print_to_file_page";
  const std::string render = "pdftoppm -png -r 60 '" + pdf.string() + "' '" + prefix.string() + "'";
  EXPECT_EQ(std::system(render.c_str()), 0);

  // A file name that is not a PDF's is refused with the reason.
  Hooks::reset();
  const fs::path ps = root_ / "report.ps";
  PrintToFile(ps);
  {
    ModalScript script([](CDialog& d) { Click(d, 200); });
    command(kCommandPrint);
  }
  EXPECT_FALSE(fs::exists(ps));
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_NE(Hooks::messageBoxes()[0].text.Find(L".pdf"), -1);
  // A folder that does not exist: the file could not be written.
  Hooks::reset();
  const fs::path nowhere = root_ / "no such folder" / "report.pdf";
  PrintToFile(nowhere);
  {
    ModalScript script([](CDialog& d) { Click(d, 200); });
    command(kCommandPrint);
  }
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_NE(Hooks::messageBoxes()[0].text.Find(CString(nowhere.wstring().c_str())), -1);
}

// /pt prints with the whole print information last confirmed in the
// dialog (kept in the settings): the title block, the company, the
// preparer and the shape tables, with no two words overprinting.
TEST_F(GuiPrint, StartUpSwitchUsesTheWholeStoredPrintInformation) {
  const fs::path file = section("stored.qhscn");
  {
    CPrintInfoDlg info;
    ModalScript script([](CDialog& d) { FillPrintInformation(d, "Wing spar"); });
    PrintInfoWindow dialog(info);
    ASSERT_EQ(dialog.DoModal(), IDOK);
  }
  const fs::path pdf = PictureFolder() / "gui_print_switch.pdf";
  std::error_code ec;
  fs::remove(pdf, ec);
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(LORIMANT_PROGRAM) + "' /pt '" +
                              file.string() + "' '" + pdf.string() + "' > /dev/null 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string text = PdfText(pdf);
  for (const char* expected : kReportTexts) EXPECT_NE(text.find(expected), std::string::npos) << expected;
  const std::vector<std::string> overlaps = OverlappingWords(PdfWords(pdf));
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, first: " << overlaps.front();
}

TEST_F(GuiPrint, StartUpSwitchPrintsADocumentAndEnds) {
  const fs::path file = section("switch.qhscn");
  const fs::path pdf = root_ / "switch.pdf";
  const auto run = [](const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " ASAN_OPTIONS=detect_leaks=0 '" + std::string(LORIMANT_PROGRAM) + "' " +
                                arguments + " > /dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(run("/pt '" + file.string() + "' '" + pdf.string() + "'"), 0);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GE(PdfPageCount(pdf), 2);
  EXPECT_NEAR(NumberAfter(PdfText(pdf), "Ag "), SectionArea(), 5e-6 * SectionArea());
  // A document that cannot be opened prints nothing and fails.
  const fs::path none = root_ / "none.pdf";
  EXPECT_NE(run("/pt '" + (root_ / "missing.qhscn").string() + "' '" + none.string() + "'"), 0);
  EXPECT_FALSE(fs::exists(none));
  // Refused before the windows start.
  EXPECT_NE(run("/pt"), 0);
  // With no print service to answer, a named printer is refused at once
  // instead of waited for without end (the default printer takes the same
  // path).
  const std::string noService = "CUPS_SERVER='" + (root_ / "no-service.sock").string() + "'";
  EXPECT_NE(run("/pt '" + file.string() + "' Office", noService), 0);
}

}  // namespace
