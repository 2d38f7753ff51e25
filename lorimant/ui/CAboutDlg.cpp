// The About box's window.
#include "lorimant/ui/CAboutDlg.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "lorimant/document/MainFrameCommands.h"
#include "lorimant/resources/LorimantImages.h"
#include "platform/ui/WxConvert.h"

namespace {
using wx_convert::toWx;
}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : CDialog(IDD, parent, kAboutCaption) {}

void CAboutDlg::CreateControls() {
  // The program name is in bold at 1.4 times the label font's size, above the version and build
  // lines.
  wxStaticText* program = AddLabel(IDC_PROGRAM, toWx(AboutProgramName()));
  program->SetFont(program->GetFont().Bold().Scaled(1.4f));
  auto* lines = new wxBoxSizer(wxVERTICAL);
  lines->Add(program, 0, wxBOTTOM, 6);
  lines->Add(AddLabel(IDC_VERSION, toWx(AboutVersionText())), 0, wxBOTTOM, 4);
  lines->Add(AddLabel(IDC_BUILT_ON, toWx(AboutBuiltOnText())), 0);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  // A 48-pixel ribbon image sits at the left with a 10-pixel margin.
  body->Add(new wxStaticBitmap(this, wxID_ANY, RibbonImage("section_properties", 48)), 0, wxALL, 10);
  // Proportion 1 gives the text column the spare width, while the image keeps its own size.
  body->Add(lines, 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 10);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  // The body stretches with the dialog, while the button row keeps its height at the bottom.
  top->Add(MakeOkCancelRow(IDOK, false), 0, wxEXPAND | wxALL, 5);
  SetSizer(top);
}
