// The main frame.
#include "lorimant/ui/CMainFrame.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/printdlg.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/app/CSectionTreeView.h"
#include "lorimant/app/CaptionBar.h"
#include "lorimant/app/FrameAccelerators.h"
#include "lorimant/app/MainRibbon.h"
#include "lorimant/document/ApplicationLook.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/LorimantApplication.h"
#include "lorimant/document/MainFrameCommands.h"
#include "lorimant/ui/CAboutDlg.h"
#include "lorimant/ui/COutputWnd.h"
#include "lorimant/ui/CSectionDocument.h"
#include "lorimant/ui/CSectionalProperties.h"
#include "lorimant/ui/CUnits.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/ui/WindowListWindow.h"
#include "lorimant/view/CommandTable.h"
#include "lorimant/view/SectionTreeModel.h"
#include "lorimant/view/SectionViewCommands.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"
#include "platform/ui/ACMfcMdiAppGlue.h"
#include "platform/ui/WxConvert.h"
#include "platform/ui/WxPrinting.h"

namespace {

CMainFrame* gMainFrame = nullptr;

// The names of the ribbon's and the caption bar's panes.
constexpr const char* kRibbonPane = "Ribbon";
constexpr const char* kCaptionBarPane = "CaptionBar";

using wx_convert::toWx;

// The wx key codes of the frame's shortcut keys other than letters.
struct ShortcutKey {
  int wx;
  int key;
};
constexpr ShortcutKey kShortcutKeys[] = {
    {WXK_DELETE, kFrameKeyDelete}, {WXK_NUMPAD_DELETE, kFrameKeyDelete}, {WXK_BACK, kFrameKeyBack}};

// The shortcut table's key of a wx key code (kFrameKeyNone for others).
int shortcutKey(int wxCode) {
  if (wxCode >= 'A' && wxCode <= 'Z') return wxCode;
  if (wxCode >= 'a' && wxCode <= 'z') return wxCode - 'a' + 'A';
  for (const ShortcutKey& k : kShortcutKeys)
    if (k.wx == wxCode) return k.key;
  return kFrameKeyNone;
}

// Whether window is a text box being edited: its keys are its own.
bool isEditingText(wxWindow* window) {
  if (auto* entry = dynamic_cast<wxTextEntry*>(window)) return entry->IsEditable();
  return dynamic_cast<wxSpinCtrl*>(window) != nullptr || dynamic_cast<wxSpinCtrlDouble*>(window) != nullptr;
}

// The readable name of doc as the title and its tab show it.
wxString markedName(const wxDocument& doc) {
  return toWx(DocumentTitleText(CString::FromUtf8(doc.GetUserReadableName().utf8_string()), doc.IsModified()));
}

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocParentFrameAny<wxAuiMDIParentFrame>(manager, nullptr, wxID_ANY, toWx(MainFrameTitle(CString())),
                                               wxDefaultPosition, wxSize(1100, 760)) {
  gMainFrame = this;
  m_look = LoadApplicationLook();
  // Documents as tabs, in groups the user may split: a close button on the
  // active tab, the window list at the right.
  GetNotebook()->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                    wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_WINDOWLIST_BUTTON);
  createStatusBar();
  createPanes();
  createRibbonPanes();
  bindFrameCommands();
  applyLook();
  SetProgramPaths(GetProgramPath());
  // The section tree's Display Section Properties opens the property sheet
  // with the model's display precision.
  SectionTreeModel::SetPropertiesHook([](CXSectionAnalysisDoc& doc, CSubSection& sub) {
    ShowSectionPropertySheet(CMainFrame::instance(), sub, doc.model() != nullptr ? doc.model()->displayPrecision : 4);
  });
  DragAcceptFiles(true);
  Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
  Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    UpdateModifiedMarks();
    event.Skip();
  });
}

CMainFrame::~CMainFrame() {
  SectionTreeModel::SetPropertiesHook(nullptr);
  m_sectionTree = nullptr;
  m_resultPane = nullptr;
  m_panes.UnInit();
  if (gMainFrame == this) gMainFrame = nullptr;
}

CMainFrame* CMainFrame::instance() { return gMainFrame; }

void CMainFrame::createStatusBar() {
  wxStatusBar* bar = CreateStatusBar(2);
  const wxString version = toWx(ReleaseVersionText());
  // Room for the text, the field's margins and the size grip drawn over its end.
  const int widths[] = {-1, bar->GetTextExtent(version).x + 32 + bar->GetSize().y};
  bar->SetStatusWidths(2, widths);
  bar->SetStatusText(version, 1);
}

void CMainFrame::createPanes() {
  m_panes.SetManagedWindow(this);
  m_panes.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Documents").CenterPane().PaneBorder(false));
  m_sectionTree = new CSectionTreeView(this);
  // 200 pixels at least, and wide enough for the document's label whole.
  const int treeWidth = std::max(200, m_sectionTree->DocumentLabelWidth());
  m_sectionTree->RebuildTree();
  m_panes.AddPane(m_sectionTree, wxAuiPaneInfo()
                                     .Name(kSectionTreeCaption)
                                     .Caption(kSectionTreeCaption)
                                     .Left()
                                     .BestSize(treeWidth, 200)
                                     .MinSize(200, 200)
                                     .Dockable(true)
                                     .CloseButton(false));
  m_panes.Update();
}

void CMainFrame::createRibbonPanes() {
  MainRibbon::Wiring wiring{this, [this] {
                              std::vector<wxString> files;
                              if (m_docManager != nullptr)
                                for (size_t i = 0; i < m_docManager->GetHistoryFilesCount(); ++i)
                                  files.push_back(m_docManager->GetHistoryFile(i));
                              return files;
                            }};
  m_ribbon = new MainRibbon(this, std::move(wiring));
  m_captionBar = new CaptionBar(this, this);
  // Across the whole width above the panes: the ribbon, the caption bar under it.
  const auto bar = [](const char* name, int row) {
    return wxAuiPaneInfo()
        .Name(name)
        .Top()
        .Layer(10)
        .Row(row)
        .CaptionVisible(false)
        .PaneBorder(false)
        .Floatable(false)
        .Movable(false)
        .Dockable(false)
        .CloseButton(false)
        .Gripper(false)
        .Resizable(false);
  };
  m_panes.AddPane(m_ribbon, bar(kRibbonPane, 0));
  m_panes.AddPane(m_captionBar, bar(kCaptionBarPane, 1).MinSize(-1, m_captionBar->GetBestSize().y));
}

void CMainFrame::bindFrameCommands() {
  Bind(
      wxEVT_MENU, [this](wxCommandEvent& event) { SetApplicationLook(static_cast<int>(CommandOfWxId(event.GetId()))); },
      WxCommandId(kLookOffice2007Aqua), WxCommandId(kLookWindows7));
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateLook, this, WxCommandId(kLookOffice2007Aqua), WxCommandId(kLookWindows7));
  // The frame's commands of the command table: each runs its handler; a
  // rule or check mark other than "always, none" is asked on update.
  for (const CommandEntry& e : CommandTable::entries()) {
    if (e.frame == nullptr) continue;
    const int id = WxCommandId(e.id);
    Bind(
        wxEVT_MENU, [this, run = e.frame](wxCommandEvent&) { run(*this); }, id);
    if (e.rule == CommandRule::Always && e.check == CommandCheck::None) continue;
    Bind(
        wxEVT_UPDATE_UI,
        [this, &e](wxUpdateUIEvent& event) {
          const FrameCommandState state{m_docManager != nullptr && m_docManager->GetCurrentDocument() != nullptr,
                                        IsCaptionBarShown()};
          const CommandUpdate update = CommandTable::frameUpdate(e, state);
          event.Enable(update.enabled);
          if (update.checked >= 0) event.Check(update.checked == 1);
        },
        id);
  }
}

// Exit closes the frame: each document closes through its own questions,
// and the program ends once all are closed.
void CMainFrame::OnAppExit() { Close(); }

void CMainFrame::OnFileNew() {
  if (m_docManager != nullptr) m_docManager->CreateNewDocument();
}

void CMainFrame::OnFileOpen() {
  wxCommandEvent event(wxEVT_MENU, wxID_OPEN);
  if (m_docManager != nullptr) m_docManager->OnFileOpen(event);
}

// Save and Save As act on the active document (Save As for one never saved).
void CMainFrame::OnFileSave() {
  wxCommandEvent event(wxEVT_MENU, wxID_SAVE);
  if (m_docManager != nullptr) m_docManager->OnFileSave(event);
}

void CMainFrame::OnFileSaveAs() {
  wxCommandEvent event(wxEVT_MENU, wxID_SAVEAS);
  if (m_docManager != nullptr) m_docManager->OnFileSaveAs(event);
}

void CMainFrame::OnAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

// The ribbon of wx has no quick-access toolbar to customise.
void CMainFrame::OnCaptionOptions() { AfxMessageBox(kRibbonCustomisationUnavailable, MB_OK | MB_ICONINFORMATION); }

void CMainFrame::SetApplicationLook(int id) {
  if (FindApplicationLook(id) == nullptr) return;
  m_look = id;
  applyLook();
  SaveApplicationLook(id);
}

void CMainFrame::applyLook() {
  const ApplicationLook& look = *FindApplicationLook(m_look);
  m_ribbon->ApplyLook(look);
  m_captionBar->ApplyLook(look);
  // The two arts differ in height: the pane follows the ribbon.
  const int height = m_ribbon->GetBestSize().y;
  m_panes.GetPane(m_ribbon).MinSize(-1, height).BestSize(-1, height);
  // Docking hints in every look.
  m_panes.SetFlags(m_panes.GetFlags() | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE);
  m_panes.Update();
  Refresh();
  Update();
}

void CMainFrame::OnUpdateLook(wxUpdateUIEvent& event) {
  event.Check(static_cast<int>(CommandOfWxId(event.GetId())) == m_look);
}

bool CMainFrame::IsCaptionBarShown() { return m_panes.GetPane(m_captionBar).IsShown(); }

void CMainFrame::OnToggleCaptionBar() {
  wxAuiPaneInfo& pane = m_panes.GetPane(m_captionBar);
  pane.Show(!pane.IsShown());
  m_panes.Update();
}

void CMainFrame::OnUnits() {
  CUnits dialog(this);
  auto& rules = dialog.logic();
  // The current system preselected (none while it is undecided).
  rules.m_selection = gUnitSystem;
  if (dialog.DoModal() != IDOK) return;
  ApplyUnitsChoice(GetActiveSectionDoc(), rules.m_selection);
}

bool CMainFrame::AskUnits(int& selection) {
  CUnits dialog(this);
  auto& rules = dialog.logic();
  rules.m_selection = selection;
  if (dialog.DoModal() != IDOK) return false;
  selection = rules.m_selection;
  return true;
}

void CMainFrame::OnWindows() {
  wxAuiNotebook* tabs = GetNotebook();
  WindowListWindow dialog(this);
  auto& rules = dialog.logic();
  for (size_t i = 0; i < tabs->GetPageCount(); ++i) rules.m_windows.push_back(CString(tabs->GetPageText(i).wc_str()));
  rules.m_selection = tabs->GetSelection();
  if (dialog.DoModal() != IDOK || rules.Chosen() < 0) return;
  if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(tabs->GetPage(static_cast<size_t>(rules.Chosen()))))
    child->Activate();
}

void CMainFrame::OnPrintSetup() {
  wxPageSetupDialogData data(ProgramPrintData());
  wxPageSetupDialog dialog(this, &data);
  if (dialog.ShowModal() == wxID_OK) ProgramPrintData() = dialog.GetPageSetupData().GetPrintData();
}

wxRibbonPage* CMainFrame::FindRibbonCategory(const wxString& name) const { return m_ribbon->FindPage(name); }

wxRibbonPanel* CMainFrame::FindRibbonPanel(wxRibbonPage* page, const wxString& name) const {
  return MainRibbon::FindPanel(page, name);
}

wxChoice* CMainFrame::FindRibbonChoice(int id) const { return m_ribbon->FindChoice(id); }

void CMainFrame::ShowResultPane() {
  if (m_resultPane == nullptr) {
    m_resultPane = new COutputWnd(this, kResultPaneId);
    m_panes.AddPane(
        m_resultPane,
        wxAuiPaneInfo().Name(kResultPaneCaption).Caption(kResultPaneCaption).Right().BestSize(600, 400).Dockable(true));
  }
  m_panes.GetPane(m_resultPane).Show();
  m_panes.Update();
}

void CMainFrame::UpdateTitle() {
  if (wxDocument* active = ACMfcMdiAppGlue::GetActiveDoc()) {
    ShowTitleFor(*active);
    return;
  }
  const wxString title = toWx(MainFrameTitle(CString()));
  if (GetTitle() != title) SetTitle(title);
}

void CMainFrame::ShowTitleFor(const wxDocument& doc) {
  const wxString title = toWx(MainFrameTitle(CString(markedName(doc).wc_str())));
  if (GetTitle() != title) SetTitle(title);
}

void CMainFrame::UpdateModifiedMarks() {
  if (m_docManager == nullptr) return;
  for (wxObject* d : m_docManager->GetDocuments()) {
    const auto* doc = static_cast<wxDocument*>(d);
    const wxString name = markedName(*doc);
    for (wxView* view : doc->GetViewsVector())
      if (auto* tab = dynamic_cast<wxTopLevelWindow*>(view->GetFrame()); tab != nullptr && tab->GetTitle() != name)
        tab->SetTitle(name);
  }
  UpdateTitle();
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
  // Unless taken here, the key goes on to the window with the focus.
  event.Skip();
  wxWindow* focus = wxWindow::FindFocus();
  if (focus != nullptr && (wxGetTopLevelParent(focus) != this || isEditingText(focus))) return;
  const int command =
      FrameAcceleratorCommand(shortcutKey(event.GetKeyCode()), event.ControlDown(), event.ShiftDown(), event.AltDown());
  if (command == 0) return;
  wxCommandEvent click(wxEVT_MENU, WxCommandId(static_cast<UINT>(command)));
  click.SetEventObject(this);
  // A command the view's rule refuses is left to the focused window.
  if (ProcessWindowEvent(click)) event.Skip(false);
}

void CMainFrame::ShowStatusText(const wxString& text) {
  if (GetStatusBar() != nullptr) SetStatusText(text, 0);
}

void CMainFrame::OpenDocumentWindow(CXSectionAnalysisDoc& doc) {
  CSectionDocument* owner = CSectionDocument::Owning(doc);
  if (owner == nullptr || owner->GetDocumentTemplate() == nullptr) return;
  if (wxView* view = owner->GetDocumentTemplate()->CreateView(owner)) view->Activate(true);
}

void CMainFrame::ShowDocument(CXSectionAnalysisDoc& doc) {
  CSectionDocument* owner = CSectionDocument::Owning(doc);
  auto* child = owner != nullptr ? dynamic_cast<wxAuiMDIChildFrame*>(owner->GetDocumentWindow()) : nullptr;
  if (child != nullptr && GetActiveChild() != child) child->Activate();
}

int CMainFrame::RefreshSectionTree() {
  // The ribbon's list shows the conditions the tree shows, and the same one.
  fillLoadConditionList();
  return m_sectionTree != nullptr ? m_sectionTree->RebuildTree() : 0;
}

void CMainFrame::DeleteSectionTree() {
  if (m_sectionTree != nullptr) m_sectionTree->DeleteAllItems();
  // A document is going: the panes show the one active after it, or nothing.
  SectionShownChanged();
}

void CMainFrame::SectionShownChanged() {
  if (m_shownRefreshAsked) return;
  m_shownRefreshAsked = true;
  CallAfter([this] {
    m_shownRefreshAsked = false;
    RefreshShownPanes();
  });
}

void CMainFrame::RefreshShownPanes() {
  CXSectionAnalysisDoc* doc = GetActiveSectionDoc();
  if (m_sectionTree != nullptr && RefreshSectionTree() == 0) m_sectionTree->DeleteAllItems();
  fillLoadConditionList();
  if (m_resultPane == nullptr) return;
  if (CSubSection* sub = ResultPaneSubSectionOf(doc))
    m_resultPane->RefreshPlasticProperties(sub);
  else
    m_resultPane->ClearPropertyLists();
}

void CMainFrame::fillLoadConditionList() {
  wxChoice* list = m_ribbon != nullptr ? m_ribbon->FindChoice(SectionCommand::LoadCondition) : nullptr;
  if (list == nullptr) return;
  const LoadConditionChoice choice = LoadConditionChoiceOf(GetActiveSectionDoc());
  wxArrayString names;
  for (const CString& name : choice.names) names.Add(toWx(name));
  if (list->GetStrings() != names) list->Set(names);
  // With none applied the list names none: a name shown would be taken for
  // the condition whose results the view draws.
  list->SetSelection(choice.selected >= 0 ? choice.selected : wxNOT_FOUND);
}

void CMainFrame::ClearPropertyLists() {
  if (m_resultPane != nullptr) m_resultPane->ClearPropertyLists();
}

void CMainFrame::SetResultSubSection(CSubSection* sub) {
  ShowResultPane();
  m_resultPane->SetResultSubSection(sub);
}

void CMainFrame::FillPropertyLists() {
  if (m_resultPane == nullptr) return;
  m_resultPane->FillPropertyLists();
  fitResultPane();
}

void CMainFrame::fitResultPane() {
  wxAuiPaneInfo& pane = m_panes.GetPane(m_resultPane);
  const int needed = m_resultPane->ColumnsWidth();
  if (!pane.IsOk() || !pane.IsDocked() || m_resultPane->GetSize().x >= needed) return;
  // A docked pane starts at a third of the frame at most, which cuts the
  // value and unit columns: when the user asks for the properties the dock
  // widens to show them (as far as half of what the section tree leaves,
  // the view keeping the other half; the list scrolls for the rest), and
  // the user may narrow it again afterwards.
  const wxAuiPaneInfo& tree = m_panes.GetPane(m_sectionTree);
  const int treeWidth = tree.IsOk() && tree.IsShown() && tree.IsDocked() ? m_sectionTree->GetSize().x : 0;
  const int room = std::max((GetClientSize().x - treeWidth) / 2, 200);
  pane.MinSize(std::min(needed, room), -1);
  m_panes.Update();
  pane.MinSize(-1, -1);
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
    const wxString& file = event.GetFiles()[i];
    if (file.Lower().EndsWith(wxString(".") + kDocumentExtension)) m_docManager->CreateDocument(file, wxDOC_SILENT);
  }
}
