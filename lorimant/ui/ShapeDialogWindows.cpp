// The windows of the mirror, rotation, translation, relative-point and
// critical-point dialogs.
#include "lorimant/ui/ShapeDialogWindows.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <memory>

#include "lorimant/ui/BasicShapeWindows.h"
#include "lorimant/ui/ProfileDialogWindow.h"
#include "lorimant/view/SectionDialogs.h"

namespace {

// Gives dialog a window of type Window over its view's top-level window.
template <class Window, class Dialog>
void giveWindow(Dialog& dialog) {
  // The maker is stored on the dialog, so the window is built only when the dialog's logic asks
  // for it, not when the dialog itself is made.
  dialog.setWindowMaker([](ModelessDialogLogic& logic) -> DialogWindow* {
    // The downcast holds only because this maker is set on a dialog of type Dialog and is expected
    // to be called back with that same dialog.
    auto& typed = static_cast<Dialog&>(logic);
    return new Window(typed, CQHTDialogEx::ParentFor(typed.view()));
  });
}

// A maker of the factory: a dialog of type Dialog with its window.
template <class Dialog>
SectionDialogFactory::Maker makerOf() {
  // Each call of the maker builds a new dialog over the given view.
  return [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
    auto dialog = std::make_unique<Dialog>(view);
    // Overload resolution picks the window type from Dialog's static type, so the dialog leaves
    // the maker able to open its window.
    GiveWindow(*dialog);
    return dialog;
  };
}

}  // namespace

BOOL CMirrorDlgWindow::OnInitDialog() {
  CQHTDialogEx::OnInitDialog();
  FocusControl(CMirrorDlg::IDC_POINT_X, true);
  // Under the MFC convention that this class follows, FALSE tells the base that focus was set here
  // and must not be moved to the first control.
  return FALSE;
}

void CRelativePointWindow::CreateControls() {
  using R = CRelativePoint;
  auto* calculate = new wxBoxSizer(wxHORIZONTAL);
  // The stretch spacer pushes Calculate to the right edge of its row.
  calculate->AddStretchSpacer();
  calculate->Add(AddButton(R::IDC_CALCULATE, "Calculate"), 0, wxALL, 5);
  // Without this binding, a click on Calculate would not reach the dialog's command handling.
  BindCommand(R::IDC_CALCULATE);
  LayOutFields(
      kDialogBoxWidth, [this] { return MakeButtonRow("Apply"); }, calculate);
}

void GiveWindow(CMirrorDlg& dialog) { giveWindow<CMirrorDlgWindow>(dialog); }
void GiveWindow(CRotateDlg& dialog) { giveWindow<CRotateDlgWindow>(dialog); }
void GiveWindow(CTransDlg& dialog) { giveWindow<CTransDlgWindow>(dialog); }
void GiveWindow(CRelativePoint& dialog) { giveWindow<CRelativePointWindow>(dialog); }
void GiveWindow(CAddCriticalPoint& dialog) { giveWindow<CAddCriticalPointWindow>(dialog); }

void RegisterShapeDialogs(SectionDialogFactory& factory) {
  factory.registerMaker(SectionDialogKind::Mirror, makerOf<CMirrorDlg>());
  factory.registerMaker(SectionDialogKind::Rotate, makerOf<CRotateDlg>());
  factory.registerMaker(SectionDialogKind::Translate, makerOf<CTransDlg>());
  factory.registerMaker(SectionDialogKind::RelativePoint, makerOf<CRelativePoint>());
  factory.registerMaker(SectionDialogKind::BasicShape, makerOf<CSector>());
  factory.registerMaker(SectionDialogKind::PointSet, makerOf<CPointSet>());
  // Every profile member gets its own maker under the one Profile kind, told apart by member.kind.
  for (const ProfileMember& member : ProfileMembers()) {
    factory.registerMaker(
        SectionDialogKind::Profile,
        [&member](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
          auto dialog = std::make_unique<CFormedExtrudedDlg>(member, view);
          GiveWindow(*dialog);
          return dialog;
        },
        member.kind);
  }
}
