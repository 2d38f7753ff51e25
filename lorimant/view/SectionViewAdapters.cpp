// The section view's interfaces as objects of their own: each adapter hands
// every call on to the view. Only this file sees both the view's class and
// the service interfaces, so that a change to a service recompiles the files
// that use it and this one, and a change to the view's class recompiles
// none of the service users.
#include <memory>
#include <utility>

#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/CommandServices.h"
#include "lorimant/view/SectionViewHandle.h"
#include "lorimant/view/SectionViewInput.h"
#include "lorimant/view/services/SectionViewServices.h"
#include "lorimant/view/services/ViewAutomation.h"
#include "lorimant/view/services/ViewBoxInput.h"
#include "lorimant/view/services/ViewCommandDialogs.h"
#include "lorimant/view/services/ViewCommands.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewResultDisplay.h"
#include "lorimant/view/services/ViewWindow.h"

// Eight adapters, one per service interface, each holding a reference to the same view and
// forwarding every call to the view's member of the same meaning. The view creates them all
// together on first use, so each interface handed out for one view is the same object on every
// request.
struct CThickSectionView::Adapters {
  // What the dialogs are given: the view's setting, drawing, picks, pick
  // receivers and result dialogs.
  struct Dialogs final : SectionViewServices {
    explicit Dialogs(CThickSectionView& view) : v(view) {}
    // A reference: the adapter lives inside the view's Adapters and must not be used once the view
    // is destroyed.
    CThickSectionView& v;

    CXSectionAnalysisDoc* GetDocument() const override { return v.GetDocument(); }
    CXSectionAnalysis* model() const override { return v.model(); }
    void EnsureRootSubSection() override { v.EnsureRootSubSection(); }
    void journal(const wchar_t* line) override { v.journal(line); }
    ViewPrompts* prompts() const override { return v.prompts(); }
    SectionViewHost* sectionHost() const override { return v.sectionHost(); }
    // The view clears its pending profile dialog only when dialog is that very one, so a late call
    // from an older dialog leaves a newer pending one in place.
    void profileDialogFinished(ModelessDialog* dialog) override { v.profileDialogFinished(dialog); }

    void RebuildAndRedraw() override { v.RebuildAndRedraw(); }
    void RefreshScene() override { v.RefreshScene(); }
    void refresh() override { v.refresh(); }
    void fullView() override { v.fullView(); }
    bool makeCurrent() override { return v.makeCurrent(); }
    void setBoxOverlay(Point<double> lo, Point<double> hi) override { v.setBoxOverlay(lo, hi); }
    void clearBoxOverlay() override { v.clearBoxOverlay(); }

    void ClearPicks() override { v.ClearPicks(); }
    void ClearPicksJournalled() override { v.ClearPicksJournalled(); }
    void unpickLast() override { v.unpickLast(); }
    void mirrorPicked(bool duplicate, Point<double> point, Point<double> normal) override {
      v.mirrorPicked(duplicate, point, normal);
    }
    void rotatePicked(bool duplicate, double cx, double cy, double degrees) override {
      v.rotatePicked(duplicate, cx, cy, degrees);
    }
    void translatePicked(Point<double> shift, bool duplicate) override { v.translatePicked(shift, duplicate); }

    int pickMode() const override { return v.pickMode(); }
    void setPickMode(int mode) override { v.setPickMode(mode); }
    ModelessDialog* shapeSelectionDialog() const override { return v.shapeSelectionDialog(); }
    void setShapeSelectionDialog(ModelessDialog* dialog) override { v.setShapeSelectionDialog(dialog); }
    void addPointDialog(ModelessDialog* dialog) override { v.addPointDialog(dialog); }
    void removePointDialog(ModelessDialog* dialog) override { v.removePointDialog(dialog); }

    ModelessDialog* resultDialog() const override { return v.resultDialog(); }
    void setResultDialog(ModelessDialog* dialog) override { v.setResultDialog(dialog); }
    ModelessDialog* bendingDialog() const override { return v.bendingDialog(); }
    void setBendingDialog(ModelessDialog* dialog) override { v.setBendingDialog(dialog); }
    ModelessDialog* plasticDialog() const override { return v.plasticDialog(); }
    void setPlasticDialog(ModelessDialog* dialog) override { v.setPlasticDialog(dialog); }
    void bendingDialogClosed(ModelessDialog* dialog) override { v.bendingDialogClosed(dialog); }
    void plasticDialogClosed(ModelessDialog* dialog) override { v.plasticDialogClosed(dialog); }
    void ShowLinePlot(DspRecord* record) override { v.ShowLinePlot(record); }
  };

  // What the window and the tests run commands through.
  struct Commands final : ViewCommands {
    explicit Commands(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    bool RunCommand(UINT id, int value) override { return v.RunCommand(id, value); }
    CommandUpdate OnUpdateCommandUI(UINT id) const override { return v.OnUpdateCommandUI(id); }
  };

  // What the automation asks beyond the document's active view.
  struct Automation final : ViewAutomation {
    explicit Automation(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    void OnUndo() override { v.OnUndo(); }
    void OnRedo() override { v.OnRedo(); }
    void DeleteMeshes() override { v.DeleteMeshes(); }
    void ValidateDisplayList() const override { v.ValidateDisplayList(); }
    int holdDrawing() override { return v.holdDrawing(); }
    void releaseDrawing(int labelMode) override { v.releaseDrawing(labelMode); }
  };

  // The picks, status text and message box the command groups use.
  struct Picks final : ViewPicks {
    explicit Picks(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    std::vector<PickedDot> pickedDots() const override { return v.pickedDots(); }
    bool twoPickedDots(Point<double>* first, Point<double>* second, CShapeAnalysis** owner) const override {
      return v.twoPickedDots(first, second, owner);
    }
    std::vector<CShapeAnalysis*> pickedShapes(bool* complete) const override { return v.pickedShapes(complete); }
    // A raw count of every entry in the base class's pick list, read directly rather than through
    // a view method; the base class is named to reach COpenGLView's member, and the count is cast
    // to std::size_t.
    std::size_t pickEntries() const override { return static_cast<std::size_t>(v.COpenGLView::m_pickList.GetCount()); }
    void setStatus(const CString& text) override { v.setStatus(text); }
    int showMessage(const CString& text, const CString& caption, UINT type) override {
      return v.showMessage(text, caption, type);
    }
  };

  // The mouse box the command groups ask for.
  struct BoxInput final : ViewBoxInput {
    explicit BoxInput(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    void askAttention() override {
      // Does nothing when no window is attached, so a request for attention made before
      // attachWindow is silently dropped.
      if (SectionViewHost* window = v.sectionHost()) window->requestAttention();
    }
    // The completion callback is moved into rubberBox, leaving the caller's done in a moved-from
    // state.
    void dragBox(BoxDone done) override { v.rubberBox(std::move(done)); }
  };

  // The dialogs the view keeps for the command groups.
  struct CommandDialogs final : ViewCommandDialogs {
    explicit CommandDialogs(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    SectionDialog* transformDialog(SectionDialogKind kind) const override {
      // Only Rotate, Mirror and Translate have view-held transform dialogs. Any other kind maps to
      // nullptr, and the dynamic_cast below then yields nullptr, as it also does when the held
      // dialog is not a SectionDialog.
      ModelessDialog* dialog = kind == SectionDialogKind::Rotate      ? v.m_in->rotateDialog
                               : kind == SectionDialogKind::Mirror    ? v.m_in->mirrorDialog
                               : kind == SectionDialogKind::Translate ? v.m_in->translateDialog
                                                                      : nullptr;
      return dynamic_cast<SectionDialog*>(dialog);
    }
    bool hasDialogFactory() const override { return v.m_in->dialogFactory != nullptr; }
    std::unique_ptr<SectionDialog> makeDialog(SectionDialogKind kind) override {
      const SectionDialogFactory* factory = v.m_in->dialogFactory;
      // Dialogs made here receive the Dialogs adapter as their services, the same object
      // ServicesOf returns. Without a factory nothing is made and the caller gets an empty
      // pointer.
      return factory != nullptr ? factory->make(kind, v.adapters().dialogs) : nullptr;
    }
    SectionDialog* keptDialog(SectionDialogKind kind) const override { return slotOf(kind).get(); }
    SectionDialog* keepDialog(SectionDialogKind kind, std::unique_ptr<SectionDialog> dialog) override {
      std::unique_ptr<SectionDialog>& slot = slotOf(kind);
      // The old dialog in the slot is unregistered from the document, if still open, and destroyed
      // before the new one takes its place, so the document never holds a pointer to a freed
      // dialog.
      v.releaseDialog(slot);
      slot = std::move(dialog);
      // Ownership stays with the slot. The raw pointer returned is valid until the next keepDialog
      // for a kind sharing that slot.
      return slot.get();
    }
    // Where the view keeps its dialog of kind: bending, plastic bending or
    // one of the calculators.
    std::unique_ptr<SectionDialog>& slotOf(SectionDialogKind kind) const {
      // Bending and PlasticBending each have a dedicated slot; every other kind, calculators
      // included, is looked up in calculatorsOwned by kind.
      if (kind == SectionDialogKind::Bending) return v.m_in->bendingOwned;
      if (kind == SectionDialogKind::PlasticBending) return v.m_in->plasticOwned;
      return v.m_in->calculatorsOwned[kind];
    }
  };

  // How the view shows results, as the analysis commands set it.
  struct ResultDisplay final : ViewResultDisplay {
    explicit ResultDisplay(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    // The three result-display calls map onto the view's overloaded resultKind and stressDisplay:
    // the one-argument form reads and the two-argument form sets.
    void setResultKind(CSubSection* sub, int kind) override { v.resultKind(sub, kind); }
    bool stressDisplay(const CSubSection* sub) const override { return v.stressDisplay(sub); }
    void setStressDisplay(CSubSection* sub, bool on) override { v.stressDisplay(sub, on); }
  };

  // What the window drives.
  struct Window final : ViewWindow {
    explicit Window(CThickSectionView& view) : v(view) {}
    CThickSectionView& v;

    void attachWindow(SectionViewHost* window) override { v.attachWindow(window); }
    SectionViewHost* sectionHost() const override { return v.sectionHost(); }
    void setDialogFactory(const SectionDialogFactory* factory) override { v.setDialogFactory(factory); }
    void resizeTo(int width, int height) override { v.resizeTo(width, height); }
    void OnPaint() override { v.OnPaint(); }
    const COffscreenContext* picture() const override { return v.picture(); }
    void hideTooltip() override { v.hideTooltip(); }
    std::unique_ptr<SectionViewInput> makeInput(SectionViewHost& window) override { return v.makeInput(window); }
    void activate(bool active) override { v.activate(active); }
    bool printDirect() override { return v.printDirect(); }
  };

  // Each adapter is bound to the same view; members are initialised in their declaration order
  // below, which this list follows.
  explicit Adapters(CThickSectionView& view)
      : dialogs(view),
        commands(view),
        automation(view),
        picks(view),
        box(view),
        commandDialogs(view),
        display(view),
        window(view) {}

  Dialogs dialogs;
  Commands commands;
  Automation automation;
  Picks picks;
  BoxInput box;
  CommandDialogs commandDialogs;
  ResultDisplay display;
  Window window;
};

// Defined here, where Adapters is a complete type, so the header's owning pointer can delete it
// without the header seeing the adapters' definition.
void CThickSectionView::AdaptersDelete::operator()(Adapters* adapters) const { delete adapters; }

CThickSectionView::Adapters& CThickSectionView::adapters() {
  // Created on the first request and kept for the view's life, so every reference returned by the
  // accessors below stays valid while the view exists, and repeated calls return the same objects.
  if (!m_adapters) m_adapters.reset(new Adapters(*this));
  return *m_adapters;
}

// ---- the view held by its name alone (SectionViewHandle.h) ----

SectionViewServices& ServicesOf(CThickSectionView& view) { return view.adapters().dialogs; }

// Each accessor hands out one adapter as its interface, creating all eight on first use.
ViewCommands& CommandsOf(CThickSectionView& view) { return view.adapters().commands; }

ViewWindow& WindowOf(CThickSectionView& view) { return view.adapters().window; }

ViewAutomation& AutomationOf(CThickSectionView& view) { return view.adapters().automation; }

// Yields nullptr when view is null or is an active view of another class, since dynamic_cast
// returns null in both cases; only a CThickSectionView gets its services.
SectionViewServices* ServicesOfActive(ActiveSectionView* view) {
  auto* section = dynamic_cast<CThickSectionView*>(view);
  return section != nullptr ? &ServicesOf(*section) : nullptr;
}

// Same test as ServicesOfActive, returning the automation adapter instead.
ViewAutomation* AutomationOfActive(ActiveSectionView* view) {
  auto* section = dynamic_cast<CThickSectionView*>(view);
  return section != nullptr ? &AutomationOf(*section) : nullptr;
}

CommandServices CommandServices::of(CThickSectionView& view) {
  CThickSectionView::Adapters& adapters = view.adapters();
  // One Dialogs adapter fills four roles (context, selection, redraw and results), which binds
  // only because SectionViewServices provides each of those interfaces. Picks, box, dialogs and
  // display come from their own adapters.
  return {.context = adapters.dialogs,
          .selection = adapters.dialogs,
          .redraw = adapters.dialogs,
          .picks = adapters.picks,
          .box = adapters.box,
          .dialogs = adapters.commandDialogs,
          .results = adapters.dialogs,
          .display = adapters.display};
}
