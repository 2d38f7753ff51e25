// The windows of the basic-shape and point-set dialogs.
#include "lorimant/ui/BasicShapeWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "lorimant/shapes/BasicShapePictures.h"
#include "lorimant/ui/ExceptionReport.h"

namespace {

// This is the boxWidth given to both dialogs' field groups: the least width of their boxes.
constexpr int kShapeBoxWidth = 110;
constexpr int kPictureWidth = 260;
constexpr int kPictureHeight = 230;
// Pixels kept free around a picture and between a point and its number.
constexpr int kPictureMargin = 28;
// A point's number is centred this many pixels from its dot, away from the middle.
constexpr int kNumberOffset = 13;

// The controls whose state the basic-shape rules set.
constexpr int kSectorLaidOut[] = {CSector::IDC_VALUE1,       CSector::IDC_VALUE2,         CSector::IDC_VALUE3,
                                  CSector::IDC_ANGLE1,       CSector::IDC_ANGLE2,         CSector::IDC_LABEL1,
                                  CSector::IDC_LABEL2,       CSector::IDC_LABEL3,         CSector::IDC_LABEL_ANGLE1,
                                  CSector::IDC_LABEL_ANGLE2, CSector::IDC_LABEL_ROTATION, CSector::IDC_ROTATION,
                                  CSector::IDC_ORIGIN,       CSector::IDC_DIRECTION,      CSector::IDC_EDIT};

// These are the point-set buttons whose enabled state layoutChanged takes from the rules.
constexpr int kPointSetButtons[] = {CPointSet::IDC_ADD,   CPointSet::IDC_EDIT,      CPointSet::IDC_DELETE,
                                    CPointSet::IDC_CLEAR, CPointSet::IDC_ADD_DELTA, CPointSet::IDC_ADD_POLAR};

wxString fromC(const wchar_t* text) { return wxString(text); }

}  // namespace

// ---- the picture ----

BasicShapePicturePanel::BasicShapePicturePanel(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(kPictureWidth, kPictureHeight), wxBORDER_SUNKEN) {
  // The paint background style is what wxAutoBufferedPaintDC needs; without it the panel would be
  // erased before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(wxSize(kPictureWidth, kPictureHeight));
  Bind(wxEVT_PAINT, &BasicShapePicturePanel::onPaint, this);
}

void BasicShapePicturePanel::setKind(int kind) {
  // Only a change of kind repaints.
  if (kind == m_kind) return;
  m_kind = kind;
  Refresh();
}

void BasicShapePicturePanel::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const BasicShapePicture picture = BasicShapePictureOf(m_kind);
  const std::vector<Point<double>> outline = PictureOutline(picture, 48);
  // A kind with no outline shows only the white background.
  if (outline.empty()) return;
  // This finds the outline's bounding box, whose extents set the scale and whose middle becomes
  // the panel's centre.
  double x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
  for (const Point<double>& p : outline) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const wxSize size = GetClientSize();
  // The scale makes the outline fit both ways inside the margins. For a 260×230 client area,
  // 204×174 pixels are free, and a 10×5 outline gives min(20.4, 34.8) = 20.4. The 1e-9 keeps a
  // flat outline from dividing by zero.
  const double scale = std::min((size.x - 2.0 * kPictureMargin) / std::max(x1 - x0, 1e-9),
                                (size.y - 2.0 * kPictureMargin) / std::max(y1 - y0, 1e-9));
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  const auto toPixel = [&](const Point<double>& p) {
    // Model y grows upwards, so it is subtracted: a larger y is drawn higher.
    return wxPoint(static_cast<int>(std::lround(size.x / 2.0 + (p.x - cx) * scale)),
                   static_cast<int>(std::lround(size.y / 2.0 - (p.y - cy) * scale)));
  };
  std::vector<wxPoint> pixels;
  for (const Point<double>& p : outline) pixels.push_back(toPixel(p));
  dc.SetBrush(wxBrush(wxColour(198, 216, 240)));
  dc.SetPen(wxPen(wxColour(20, 40, 120), 2));
  dc.DrawPolygon(static_cast<int>(pixels.size()), pixels.data());
  // The numbered points, each number set outwards from the picture's middle.
  dc.SetFont(wxFont(wxFontInfo(10).Bold()));
  dc.SetTextForeground(wxColour(170, 0, 0));
  dc.SetBrush(wxBrush(wxColour(170, 0, 0)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (std::size_t i = 0; i < picture.points.size(); ++i) {
    const wxPoint at = toPixel(picture.points[i]);
    dc.DrawCircle(at, 4);
    double dx = picture.points[i].x - cx, dy = picture.points[i].y - cy;
    const double length = std::hypot(dx, dy);
    // A point at the very middle has no direction, so its number goes straight above it.
    dx = length > 1e-9 ? dx / length : 0.0;
    dy = length > 1e-9 ? dy / length : 1.0;
    const wxString number = wxString::Format("%d", static_cast<int>(i + 1));
    const wxSize extent = dc.GetTextExtent(number);
    // The number's text is centred on the spot kNumberOffset pixels out from the dot.
    dc.DrawText(number, at.x + static_cast<int>(dx * kNumberOffset) - extent.x / 2,
                at.y - static_cast<int>(dy * kNumberOffset) - extent.y / 2);
  }
}

// ---- Basic Shapes ----

CSectorWindow::CSectorWindow(CSector& logic, wxWindow* parent) : CQHTDialogEx(logic, parent) {}

void CSectorWindow::bindFocus(int id) {
  // Each input cell tells the rules when it gains and when it loses the focus.
  BindFocus(id, wxEVT_SET_FOCUS, [this, id] { sector()->cellFocused(id); });
  BindFocus(id, wxEVT_KILL_FOCUS, [this, id] { sector()->cellLeft(id); });
}

void CSectorWindow::CreateControls() {
  using S = CSector;
  // The fields' groups as the rules describe them: name, position, lengths, angles.
  const std::vector<wxSizer*> fields = MakeFieldGroups(kShapeBoxWidth);
  wxSizer* name = fields[0];
  wxSizer* position = fields[1];
  // m_angles and m_degrees are kept so that layoutChanged can show or hide the angles group and
  // the rotation's unit.
  m_angles = fields[3];
  m_degrees = FieldUnit(S::IDC_ROTATION);

  auto* values = new wxBoxSizer(wxVERTICAL);
  values->Add(fields[2], 0, wxEXPAND | wxBOTTOM, 6);
  values->Add(m_angles, 0, wxEXPAND);
  m_picture = new BasicShapePicturePanel(this, S::IDC_PICTURE);
  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  middle->Add(values, 1, wxEXPAND | wxRIGHT, 6);
  middle->Add(m_picture, 0, wxALIGN_TOP);

  auto* help = new wxBoxSizer(wxVERTICAL);
  // These help lines are static labels with no rules behind them.
  for (const char* line :
       {"To compute values from picks on the model, first select the input cell you want to compute value for",
        "then click 1 point for an x,y, 2 points for an angle (ccw angle from +x to vector from 1st pt to 2nd pt) "
        ", or",
        "two points for a distance."})
    help->Add(AddLabel(wxID_STATIC, line), 0, wxLEFT | wxRIGHT, 4);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  for (const auto& [id, label] :
       {std::pair{int(S::IDC_ADD), "Add"}, {int(S::IDC_EDIT), "Edit"}, {int(S::IDC_CLOSE), "Close"}}) {
    buttons->Add(AddButton(id, label), 0, wxALL, 4);
    // Each button's command goes to the rules through BindCommand.
    BindCommand(id);
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(name, 0, wxEXPAND | wxALL, 4);
  top->Add(position, 0, wxEXPAND | wxALL, 6);
  top->Add(middle, 0, wxEXPAND | wxALL, 6);
  top->Add(help, 0, wxEXPAND | wxALL, 4);
  top->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizer(top);
  // The keyboard reaches the position after the buttons.
  static_cast<wxStaticBoxSizer*>(position)->GetStaticBox()->MoveAfterInTabOrder(FindWindow(S::IDC_CLOSE));

  for (int id : CSector::kInputCells) bindFocus(id);
  // The name cell reports only losing the focus.
  BindFocus(S::IDC_NAME, wxEVT_KILL_FOCUS, [this] { sector()->cellLeft(CSector::IDC_NAME); });
  // Escape never closes the dialog; every other key goes on.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
    // PreTranslateKey returning true swallows the key; any other key is skipped on to normal
    // handling.
    if (!CSector::PreTranslateKey(event.GetKeyCode())) event.Skip();
  });
}

BOOL CSectorWindow::OnInitDialog() {
  // The controls take the rules' state before the base class's initialisation runs.
  layoutChanged();
  return CQHTDialogEx::OnInitDialog();
}

void CSectorWindow::layoutChanged() {
  CSector* s = sector();
  // Calls made before CreateControls has made the picture do nothing.
  if (s == nullptr || m_picture == nullptr) return;
  const DialogLayout& layout = s->layout();
  // The group first: showing it shows all it holds, the cells decide after.
  GetSizer()->Show(m_angles, layout.shown(CSector::IDC_ANGLES_GROUP), true);
  for (int id : kSectorLaidOut) {
    wxWindow* control = FindWindow(id);
    control->Show(layout.shown(id));
    control->Enable(layout.enabled(id));
  }
  m_degrees->Show(layout.shown(CSector::IDC_ROTATION));
  for (int id : {CSector::IDC_ORIGIN, CSector::IDC_DIRECTION}) {
    // Each list is refilled from the layout. The old selected index is kept when it still exists:
    // a selection of 2 on a refilled list of 2 items is lost.
    auto* list = static_cast<wxChoice*>(FindWindow(id));
    const int selected = list->GetSelection();
    list->Clear();
    for (const CString& item : layout.items(id)) list->Append(fromC(item.GetString()));
    if (selected != wxNOT_FOUND && selected < static_cast<int>(list->GetCount())) list->SetSelection(selected);
  }
  m_picture->setKind(s->shapeKind());
  // The window takes the size of what it shows now.
  GetSizer()->SetSizeHints(this);
  Layout();
}

// ---- POLYGON SHAPE ----

CPointSetWindow::CPointSetWindow(CPointSet& logic, wxWindow* parent) : CQHTDialogEx(logic, parent) {}

void CPointSetWindow::CreateControls() {
  using P = CPointSet;
  m_list = new wxListCtrl(this, P::IDC_LIST, wxDefaultPosition, wxSize(345, 220), wxLC_REPORT | wxBORDER_SUNKEN);
  // Both column headings are centred, with the rules' widths.
  for (int c = 0; c < 2; ++c) m_list->InsertColumn(c, P::kColumns[c], wxLIST_FORMAT_CENTRE, P::kColumnWidths[c]);
  // Selecting and deselecting both go to onSelection, which reads the whole selection again.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CPointSetWindow::onSelection, this);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CPointSetWindow::onSelection, this);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
    // A double click on a row runs the rules' handler, and a throw is reported.
    if (CPointSet* p = pointSet()) RunGuarded([p] { p->OnListDoubleClick(); });
  });

  auto* side = new wxBoxSizer(wxVERTICAL);
  for (const auto& [id, label] : {std::pair{int(P::IDC_ADD), "ADD"},
                                  {int(P::IDC_EDIT), "EDIT"},
                                  {int(P::IDC_DELETE), "DELETE"},
                                  {int(P::IDC_CLEAR), "CLEAR"}}) {
    side->Add(AddButton(id, label), 0, wxEXPAND | wxALL, 4);
    BindCommand(id);
  }
  auto* points = new wxBoxSizer(wxHORIZONTAL);
  points->Add(m_list, 1, wxEXPAND | wxALL, 4);
  points->Add(side, 0, wxALL, 4);

  // The fields: the name row, the deltas, the distance and angle.
  const std::vector<wxSizer*> fields = MakeFieldGroups(kShapeBoxWidth);
  auto* relative = new wxBoxSizer(wxHORIZONTAL);
  for (const auto& [group, button] :
       {std::pair{fields[1], int(P::IDC_ADD_DELTA)}, {fields[2], int(P::IDC_ADD_POLAR)}}) {
    auto* box = static_cast<wxStaticBoxSizer*>(group);
    // Each Add Point button is a child of its group's static box, under that group's fields.
    box->Add(AddButton(button, "Add Point", box->GetStaticBox()), 0, wxALIGN_RIGHT | wxALL, 4);
    BindCommand(button);
    relative->Add(box, 1, wxEXPAND | wxALL, 4);
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(points, 1, wxEXPAND | wxALL, 4);
  top->Add(fields[0], 0, wxEXPAND | wxALL, 4);
  top->Add(relative, 0, wxEXPAND | wxALL, 4);
  top->Add(MakeButtonRow("OK"), 0, wxEXPAND | wxALL, 4);
  SetSizer(top);
}

BOOL CPointSetWindow::OnInitDialog() {
  layoutChanged();
  return CQHTDialogEx::OnInitDialog();
}

void CPointSetWindow::layoutChanged() {
  CPointSet* p = pointSet();
  if (p == nullptr || m_list == nullptr) return;
  // While m_syncing is set, the selection events that this method's own changes cause are ignored
  // by onSelection.
  m_syncing = true;
  // The rows are put in again only when they changed, so that a click's
  // own selection is left alone.
  const auto& rows = p->rows();
  // The list counts as the same only when its count and both texts of every row match.
  bool same = m_list->GetItemCount() == static_cast<int>(rows.size());
  for (std::size_t i = 0; same && i < rows.size(); ++i)
    same = m_list->GetItemText(static_cast<long>(i), 0) == fromC(rows[i][0].GetString()) &&
           m_list->GetItemText(static_cast<long>(i), 1) == fromC(rows[i][1].GetString());
  if (!same) {
    m_list->DeleteAllItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const long item = m_list->InsertItem(static_cast<long>(i), fromC(rows[i][0].GetString()));
      m_list->SetItem(item, 1, fromC(rows[i][1].GetString()));
    }
  }
  // Only rows whose selected state differs are changed, so unchanged rows send no events.
  for (long i = 0; i < m_list->GetItemCount(); ++i) {
    const bool selected = p->selection().count(static_cast<int>(i)) != 0;
    if (selected != (m_list->GetItemState(i, wxLIST_STATE_SELECTED) != 0))
      m_list->SetItemState(i, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
  m_syncing = false;
  // The buttons are enabled after the sync, from the same layout.
  for (int id : kPointSetButtons) FindWindow(id)->Enable(p->layout().enabled(id));
}

void CPointSetWindow::onSelection(wxListEvent& event) {
  // Skipping lets the list go on with its own handling of the click.
  event.Skip();
  CPointSet* p = pointSet();
  if (p == nullptr || m_syncing) return;
  std::set<int> selected;
  // GetNextItem from -1 visits every selected row in order, so a multiple selection is collected
  // whole.
  for (long i = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = m_list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    selected.insert(static_cast<int>(i));
  // The rules get the new selection before OnListClick runs, so the handler sees it.
  p->setSelection(std::move(selected));
  RunGuarded([p] { p->OnListClick(); });
}

// ---- makers ----

void GiveWindow(CSector& dialog) {
  // The maker treats the logic it gets as a CSector and parents the window by way of the sector's
  // view.
  dialog.setWindowMaker([](ModelessDialogLogic& logic) -> DialogWindow* {
    auto& sector = static_cast<CSector&>(logic);
    return new CSectorWindow(sector, CQHTDialogEx::ParentFor(sector.view()));
  });
}

void GiveWindow(CPointSet& dialog) {
  // The maker treats the logic it gets as a CPointSet, as the sector maker does with its own
  // rules.
  dialog.setWindowMaker([](ModelessDialogLogic& logic) -> DialogWindow* {
    auto& points = static_cast<CPointSet&>(logic);
    return new CPointSetWindow(points, CQHTDialogEx::ParentFor(points.view()));
  });
}
