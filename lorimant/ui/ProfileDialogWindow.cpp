// The window of the profile dialogs.
#include "lorimant/ui/ProfileDialogWindow.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "lorimant/shapes/ProfilePictures.h"
#include "lorimant/ui/CShapeDatabaseWindow.h"
#include "lorimant/ui/ExceptionReport.h"

namespace {

// Every box made by box() has this height, so the name, units, OK, Cancel and Apply boxes on one
// row share it; a label placed with textAt at the same y sits 5 pixels below the box's top edge.
constexpr int kBoxHeight = 28;  // the boxes below the picture

wxPoint at(int x, int y) { return wxPoint(x, y); }
// A box below the picture, and the text beside one whose top is at y.
wxRect box(int x, int y, int width) { return wxRect(x, y, width, kBoxHeight); }
wxPoint textAt(int x, int y) { return wxPoint(x, y + 5); }
// Each coordinate is rounded to the nearest integer, with halves going away from zero: (3.5, -2.5)
// becomes (4, -3).
wxPoint pixel(const Point<double>& p) {
  return wxPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

// The picture area: the member's caption, its default profile with the
// numbered defining points, and a leader from each cell's label to the
// dimension it stands for. The cells themselves are child windows.
class ProfilePicturePanel : public wxPanel {
 public:
  // The panel uses the member's pictureId as its window id and sits at the fixed picture rectangle
  // declared in ProfileDialogWindow. The caption and picture are taken once, at construction.
  ProfilePicturePanel(wxWindow* parent, const ProfileMember& member)
      : wxPanel(parent, member.pictureId, at(ProfileDialogWindow::kPictureX, ProfileDialogWindow::kPictureY),
                wxSize(ProfileDialogWindow::kPictureWidth, ProfileDialogWindow::kPictureHeight), wxBORDER_SUNKEN),
        m_caption(member.caption),
        m_picture(ProfilePictureOf(member.kind)) {
    // Within the border: the cells are children and place in the client area.
    const wxSize client = GetClientSize();
    // The cells are laid out for the client size rather than the outer 400 by 584 size, because
    // the sunken border takes room and the cells are placed in client coordinates. The layout is
    // computed only here; makeCells reads it back through cells().
    m_cells = LayProfileCells(m_picture, client.x, client.y);
    // With wxBG_STYLE_PAINT, wx does not erase the background itself; the paint handler clears it
    // through the buffered DC.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ProfilePicturePanel::onPaint, this);
  }
  const std::vector<ProfileCellBox>& cells() const { return m_cells; }

 private:
  // Paint order matters: the background, then the caption, then the profile, then the leaders and
  // labels on top, so the profile's fill cannot hide them.
  void onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(236, 242, 250)));
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(11).Bold()));
    dc.SetTextForeground(wxColour(20, 40, 120));
    dc.DrawText(m_caption, 10, 6);
    drawProfile(dc);
    drawCells(dc);
  }

  void drawProfile(wxDC& dc) {
    // The fit is recomputed on every paint from the current client size.
    const PictureFit fit = FitProfilePicture(m_picture, GetClientSize().x, GetClientSize().y);
    std::vector<wxPoint> outline;
    // The sum of the mapped vertices gives their mean (cx, cy), which decides which way each
    // point's number is pushed.
    double cx = 0.0, cy = 0.0;
    for (const Point<double>& p : PictureOutline(m_picture.outline, 12)) {
      outline.push_back(pixel(fit.map(p)));
      cx += outline.back().x, cy += outline.back().y;
    }
    // An empty outline would divide by zero below, so returning here skips both the polygon and
    // the numbered points.
    if (outline.empty()) return;
    // For pixel corners (0,0), (10,0), (10,10) and (0,10), the mean is (5,5).
    cx /= outline.size(), cy /= outline.size();
    dc.SetPen(wxPen(wxColour(40, 40, 40), 2));
    dc.SetBrush(wxBrush(wxColour(176, 188, 204)));
    dc.DrawPolygon(static_cast<int>(outline.size()), outline.data());
    // Each numbered point: a dot, its number set off away from the middle.
    dc.SetFont(wxFont(wxFontInfo(9).Bold()));
    dc.SetTextForeground(wxColour(170, 20, 20));
    // Points are numbered from 1, in their order in m_picture.points.
    for (std::size_t i = 0; i < m_picture.points.size(); ++i) {
      const wxPoint p = pixel(fit.map(m_picture.points[i]));
      dc.SetPen(wxPen(wxColour(170, 20, 20)));
      dc.SetBrush(wxBrush(wxColour(170, 20, 20)));
      dc.DrawCircle(p, 3);
      const wxString number = wxString::Format("%zu", i + 1);
      const wxSize size = dc.GetTextExtent(number);
      // d is held to at least 1, so a point on the mean divides by 1 rather than 0; its offset is
      // then zero and the number is centred on the dot.
      const double dx = p.x - cx, dy = p.y - cy, d = std::max(std::hypot(dx, dy), 1.0);
      // The offset is 11 pixels along the direction from the mean, truncated toward zero. For
      // example, dx=30, dy=40 and d=50 give off=(6,8).
      const wxPoint off(static_cast<int>(dx / d * 11), static_cast<int>(dy / d * 11));
      // Taking away half the text extent centres the number on p+off.
      dc.DrawText(number, p.x + off.x - size.x / 2, p.y + off.y - size.y / 2);
    }
  }

  void drawCells(wxDC& dc) {
    dc.SetFont(wxFont(wxFontInfo(8)));
    dc.SetTextForeground(wxColour(20, 40, 120));
    for (const ProfileCellBox& c : m_cells) {
      const wxPoint anchor = pixel(c.anchor);
      const wxRect unit(c.unit().x, c.unit().y, c.unit().width, c.unit().height);
      // The leader runs from the cell's nearest edge to the dimension.
      const wxPoint from(std::clamp(anchor.x, unit.GetLeft(), unit.GetRight()),
                         std::clamp(anchor.y, unit.GetTop(), unit.GetBottom()));
      dc.SetPen(wxPen(wxColour(40, 90, 190), 1, wxPENSTYLE_SHORT_DASH));
      // A leader is drawn only for an anchor outside the rectangle; the anchor dot is drawn either
      // way.
      if (!unit.Contains(anchor)) dc.DrawLine(from, anchor);
      dc.SetPen(wxPen(wxColour(40, 90, 190)));
      dc.SetBrush(wxBrush(wxColour(40, 90, 190)));
      dc.DrawCircle(anchor, 2);
      dc.DrawText(c.label, c.labelRect.x + 1, c.labelRect.y);
    }
  }

  wxString m_caption;
  ProfilePicture m_picture;
  // The layout is filled only in the constructor.
  std::vector<ProfileCellBox> m_cells;
};

}  // namespace

// Only the logic is stored here; the controls are built later, in CreateControls.
ProfileDialogWindow::ProfileDialogWindow(CFormedExtrudedDlg& logic, wxWindow* parent) : CQHTDialogEx(logic, parent) {}

// Both bindings pass the control id, so the rules learn which cell gained or lost the focus.
// CreateControls calls this for each id in inputCells().
void ProfileDialogWindow::bindFocus(int id) {
  BindFocus(id, wxEVT_SET_FOCUS, [this, id] { profile()->SetCurrentCell(id); });
  BindFocus(id, wxEVT_KILL_FOCUS, [this, id] { profile()->cellLeft(id); });
}

// This relies on CreateControls having just made m_picture a ProfilePicturePanel; the static_cast
// holds only for that.
void ProfileDialogWindow::makeCells() {
  // Each cell over the picture beside the dimension it stands for, above it in the z-order.
  for (const ProfileCellBox& c : static_cast<ProfilePicturePanel*>(m_picture)->cells()) {
    // The fields are children of the picture panel, so c.box is in the panel's client coordinates.
    wxWindow* cell = PlaceField(c.id, wxRect(c.box.x, c.box.y, c.box.width, c.box.height), wxDefaultPosition,
                                wxDefaultPosition, m_picture);
    cell->SetToolTip(wxString(c.label));
    // Raise puts the cell on top of the panel's other children.
    cell->Raise();
  }
}

void ProfileDialogWindow::makePosition() {
  using D = CFormedExtrudedDlg;
  // The group spans y 596 to 680, just below the picture area, which ends at 7+584=591.
  new wxStaticBox(this, wxID_ANY, "Position and Orientation", at(7, 596), wxSize(405, 84));
  PlaceField(D::IDC_ORIGIN, box(65, 616, 60), textAt(15, 616));
  PlaceField(D::IDC_DIRECTION, box(205, 616, 60), textAt(135, 616));
  // Rotation has two text positions, at x 15 and x 155, one on each side of its box, which spans
  // 80 to 150.
  PlaceField(D::IDC_ROTATION, box(80, 648, 70), textAt(15, 648), textAt(155, 648));
  PlaceField(D::IDC_X, box(210, 648, 85), textAt(195, 648));
  PlaceField(D::IDC_Y, box(320, 648, 85), textAt(305, 648));
}

void ProfileDialogWindow::makeButtons(const ProfileMember& member) {
  using D = CFormedExtrudedDlg;
  PlaceField(D::IDC_NAME, box(50, 688, 110), textAt(7, 688));
  AddEdit(D::IDC_UNITS, wxTE_READONLY)->SetSize(box(165, 688, 40));
  AddButton(IDOK, "OK")->SetSize(box(212, 688, 62));
  AddButton(IDCANCEL, "Cancel")->SetSize(box(280, 688, 62));
  // Apply takes the member's own id rather than a stock one, and BindCommand binds it.
  AddButton(member.applyId, "Apply")->SetSize(box(348, 688, 62));
  BindCommand(member.applyId);
  // The shape buttons run along y 724, each 132 wide, with a step of 136: x is 7, 143, 279 and so
  // on.
  int x = 7;
  for (const ProfileShapeButton& b : member.shapeButtons) {
    // Trim() strips trailing whitespace from the label.
    wxButton* button = AddButton(b.id, wxString(b.label).Trim());
    button->SetFont(button->GetFont().Smaller());
    button->SetSize(box(x, 724, 132));
    x += 136;
  }
}

// Nothing is built when the logic is not a CFormedExtrudedDlg. The picture must come first because
// makeCells reads its layout, and layoutChanged must come last because it fills the choices that
// makePosition creates.
void ProfileDialogWindow::CreateControls() {
  CFormedExtrudedDlg* p = profile();
  if (p == nullptr) return;
  const ProfileMember& member = p->member();
  m_picture = new ProfilePicturePanel(this, member);
  // Lower keeps the picture panel beneath the dialog's other controls.
  m_picture->Lower();
  makeCells();
  makePosition();
  makeButtons(member);
  BindStandardShapeButtons(*this);
  // The client size is set once all controls sit at their fixed coordinates within kClientWidth by
  // kClientHeight.
  SetClientSize(kClientWidth, kClientHeight);
  for (int id : p->inputCells()) bindFocus(id);
  // Enter and Escape neither close the dialog nor press a button.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
    // Keys that PreTranslateKey claims are swallowed; every other key is skipped on to normal
    // processing.
    if (!CFormedExtrudedDlg::PreTranslateKey(event.GetKeyCode())) event.Skip();
  });
  layoutChanged();
}

BOOL ProfileDialogWindow::OnInitDialog() {
  // The base initialisation runs first, so the explicit focus below is the last word.
  CQHTDialogEx::OnInitDialog();
  // The name takes the first focus: a dimension cell would lose its text to it.
  FocusControl(CFormedExtrudedDlg::IDC_NAME, true);
  // Following the MFC convention, FALSE reports that the focus was set here.
  return FALSE;
}

// Does nothing without profile logic. A list not yet created is skipped; each list found is
// emptied and refilled from the layout's items for its id.
void ProfileDialogWindow::layoutChanged() {
  CFormedExtrudedDlg* p = profile();
  if (p == nullptr) return;
  for (int id : {CFormedExtrudedDlg::IDC_ORIGIN, CFormedExtrudedDlg::IDC_DIRECTION}) {
    // This assumes the controls with these ids are wxChoice lists.
    auto* list = static_cast<wxChoice*>(FindWindow(id));
    if (list == nullptr) continue;
    list->Clear();
    for (const CString& item : p->layout().items(id)) list->Append(wxString(item.GetString()));
  }
}

void GiveWindow(CFormedExtrudedDlg& dialog) {
  // The window is made only when the logic asks for it. The static_cast holds because this maker
  // is installed only on a CFormedExtrudedDlg.
  dialog.setWindowMaker([](ModelessDialogLogic& logic) -> DialogWindow* {
    auto& typed = static_cast<CFormedExtrudedDlg&>(logic);
    // The window is parented on the window ParentFor picks for the dialog's view.
    return new ProfileDialogWindow(typed, CQHTDialogEx::ParentFor(typed.view()));
  });
}
