// The section view: a two-dimensional OpenGL view of the current
// sub-section of its document's model (shapes, meshes, welds, construction
// points, grid, labels and results). It runs with no window: it draws into
// its off-screen buffer behind a view host; the program's window only
// paints that buffer and forwards events. The document reaches it through
// ActiveSectionView.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "analysis/model/LightProperties.h"
#include "lorimant/document/ActiveSectionView.h"
#include "lorimant/view/CBaseScnView.h"
#include "lorimant/view/PickedDot.h"
#include "lorimant/view/ReportLayout.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/SectionRecordTypes.h"
#include "lorimant/view/SectionViewCommands.h"
#include "lorimant/view/SectionViewHost.h"
#include "lorimant/view/ViewPrompts.h"
#include "platform/core/CString.h"
#include "platform/gl/OpenGL.h"

class CFENodeAnalysis;
class CMesh;
class COffscreenContext;
class CPrintInfoDlg;
class SectionReport;
class CShapeAnalysis;
class CSectionForces;
class CSubSection;
class CXSectionAnalysis;
class CXSectionAnalysisDoc;
class SectionViewInput;

// Grid positions of the ribbon's grid list.
enum class GridPosition { Behind = 0, InFront = 1, NoShow = 2 };

class CThickSectionView : public CBaseScnView, public ActiveSectionView {
  DECLARE_DYNCREATE(CThickSectionView)

 public:
  // A view with no document and no host; becomes the current view.
  CThickSectionView();
  // Leaves the document's active view slot when it holds this view; the
  // current-view global is cleared when it is this view.
  ~CThickSectionView() override;
  CThickSectionView(const CThickSectionView&) = delete;
  CThickSectionView& operator=(const CThickSectionView&) = delete;

  // A view of doc with no window: a width x height buffer behind its own
  // headless host, created, sized, initialised (OnInitialUpdate) and made
  // the document's active view. The automation and the journal replay use
  // it. Throws std::logic_error "OpenGL display failure" when no
  // off-screen context can be made.
  static std::unique_ptr<CThickSectionView> createFor(CXSectionAnalysisDoc& doc, int width = 640, int height = 480);
  // The view last constructed or activated (null when none).
  static CThickSectionView* current();
  // The print settings that every section view shares, read from the
  // profile at first use.
  static CPrintInfoDlg* printInfo();

  // The view's document (null until set).
  void setDocument(CXSectionAnalysisDoc* doc) { m_document = doc; }
  CXSectionAnalysisDoc* GetDocument() const { return m_document; }
  // The document's model, or null.
  CXSectionAnalysis* model() const;

  // The objects through which the view gives its dialogs, its window, its
  // command groups and the automation the interfaces of
  // lorimant/view/services (SectionViewAdapters.cpp): each hands its calls
  // on to the view, so that this header names none of those interfaces and
  // a change to one recompiles only the files that use or give it. Reached
  // through the functions of SectionViewHandle.h.
  struct Adapters;
  struct AdaptersDelete {
    void operator()(Adapters* adapters) const;
  };
  // The view's adapters, made on first use.
  Adapters& adapters();

  // ---- framework operations ----
  // The first update: creates the modeless dialogs, then once: resets the
  // view state, names the view "SectionView", lets the document's model
  // become current, selects grid position "Behind", creates the
  // tessellator, fits the view and rebuilds the display list.
  void OnInitialUpdate();
  // A shown tooltip goes, on activation and deactivation alike.
  // On activation: "Unrecognized view class" for an activated view that is
  // not a section view; points vAveVAvezeze at the document's model
  // ("vAveVAvezeze undefined" without one); with records, redraws and fits;
  // then the main frame rebuilds its section tree.
  void OnActivateView(BOOL activate, CBaseViewer* activated, CBaseViewer* deactivated);
  // Hints 6, 34, 48 fit the view; 41 posts the grid records of the hint's
  // grid and redraws; any other is reported on the standard output.
  void OnUpdate(CBaseViewer* sender, LONG_PTR hint, CObject* hintObject) override;
  // Painting: the picture as renderPixels leaves it, presented. The
  // display lists are rebuilt only when a change left them out of date
  // (an expose alone never rebuilds nor clears the picks). Framework
  // exceptions are swallowed.
  void OnPaint();
  // Clears the buffer to the background colour; returns nonzero. The
  // picture is then out of date.
  BOOL OnEraseBkgnd();

  // ---- drawing ----
  // Marks the picture out of date and asks the window for a paint; the
  // window coalesces its requests into one paint per event-loop turn.
  // Nothing is drawn here: drawing happens on paint or when pixels are
  // asked for (renderPixels), so a view with no window draws nothing.
  void RefreshScene() override;
  // RefreshScene when the scene is ready (initialised).
  void RenderScene() override;
  // When redraw is enabled and there is a model: the picks cleared, "root"
  // made sure of, the display lists marked out of date, RefreshScene. The
  // lists are rebuilt before the next drawing or pick that needs them.
  void RebuildAndRedraw() override;
  // Draws the picture into the buffer when it is out of date, rebuilding
  // out-of-date display lists first; the renderer has finished when this
  // returns. The buffer, or null when nothing can be drawn (no buffer, not
  // initialised, or no sub-section in the model). Picking, printing, a
  // copy of the picture and tests ask for pixels through it.
  const COffscreenContext* renderPixels();
  // Rebuilds the display lists when a change left them out of date or
  // they were built from a model since replaced (undo and redo restore a
  // new one); nothing otherwise. Picks on the old records are cleared.
  void updateDisplayLists();
  // True while the picture (the display lists) wait for a redraw (a rebuild).
  bool pictureOutOfDate() const;
  bool listsOutOfDate() const;
  // The texts of the last picture drawn: the result overlays' arrows, bar
  // and crosses reserved, their labels (and the grid's) placed clear of
  // them and of one another, inside the viewport.
  const LabelLayout& labelLayout() const;
  // Pictures drawn and full display-list rebuilds since the view was made.
  int renderCount() const;
  int rebuildCount() const;
  // The base's drawing pass, on up-to-date display lists. A pass that
  // draws the records alone (the camera loops of the base) leaves the
  // picture out of date, so the next paint draws the whole scene again.
  void ExecuteDisplayList(UINT mode, UINT typeMask, int lit, int unused) override;
  // The display list rebuilt now from the current sub-section: shapes,
  // welds, grid, meshes, construction points (the picks cleared, "root"
  // made sure of). Nothing without a model. Two records on one list id
  // throw "Duplicate identifiers in display list".
  void RebuildDisplayLists();
  // Fits the view window to the current sub-section's shapes and
  // construction points (a 20 x 20 box around the origin when it is empty,
  // around a lone point): centred on them, half-width 0.6 x the larger of
  // the box's width and its height / aspect, so that it fits both ways.
  void fullView() override;
  // The box of sub's shapes and construction points in lo, hi; false (lo,
  // hi untouched) when it holds neither.
  static bool fitBox(CSubSection* sub, Point<double>& lo, Point<double>& hi);
  // The box fullView fits: fitBox's, or a 20 x 20 box around the origin
  // (sub empty) or around a box smaller than 0.001 both ways.
  static void fittedBox(CSubSection* sub, Point<double>& lo, Point<double>& hi);
  // With a model: every pick off, redraw, the help status text.
  void ClearPicks() override;
  void ClearPicksJournalled();
  // Makes the model ready for a shape: unit system asked, "root" created
  // when the model has no sub-section.
  void EnsureRootSubSection() override;
  // Redraws and refreshes the picture (after a save).
  void refresh() override { RefreshScene(); }

  // ---- display records ----
  // Throws "Duplicate identifiers in display list" when two active records
  // share a list id.
  void checkDuplicateIdentifiers() const;
  // True when two active records share a list id.
  bool hasDuplicateIdentifiers() const;
  // The consistency check of the profile builders: "dsprecord has
  // duplicate ids", "dsprecord has no object", "Invalid object pointer" (an
  // object that neither the model nor the view holds), "Invalid shape
  // display record" (a shape record whose object is not a shape). Lists
  // out of date are not checked: they are built again from the model
  // before any use, and that rebuild checks its identifiers.
  void ValidateDisplayList() const;
  // Grid position of the ribbon list: Behind (priority 1), In Front
  // (priority 7) or No Show (records and the model's grid removed). With
  // redraw enabled the view is rebuilt and redrawn.
  void SetGridPosition(GridPosition position);
  // Creates the model's grid over the visible area (grid shown only).
  void createGrid();
  // One grid label: its value, its text ("%g", below 1e-5 in magnitude
  // "0"), the axis it labels, where its text starts and the box of its
  // white background (GL window pixels, y upwards; edges inclusive).
  struct GridLabel {
    double value = 0.0;
    CStringA text;
    bool xAxis = true;
    CPoint textAt;
    int left = 0, bottom = 0, right = 0, top = 0;
  };
  // The labels of the model's grid (as the last picture laid it over the
  // area shown) as a picture draws them (none while the grid is not
  // shown): the x values along the top, the y values
  // at the left edge, each at a multiple of its axis's step
  // (axisLabelStep, from the widest text measured), every box wholly
  // inside the picture, none overlapping another, the y labels below the
  // row of x labels.
  std::vector<GridLabel> gridLabels() const;
  // Compiles and appends the two grid records for the model's grid.
  void postGridRecords();

  // ---- commands ----
  // The snapshot the update rules read.
  SectionViewState commandState() const;
  // The update (enabled, checked) of a command in the present state.
  CommandUpdate OnUpdateCommand(UINT id) const { return updateCommand(id, commandState()); }

  // ---- the window's commands (SectionViewCommandHandlers.cpp) ----
  // The one dispatcher (ViewCommands): the command's handler in the command
  // table, run when its update enables it.
  bool RunCommand(UINT id, int value = 0);
  CommandUpdate OnUpdateCommandUI(UINT id) const;
  // True when the view has a handler for id in the command table and what
  // it needs (its window, its dialog) is there.
  bool hasHandler(UINT id) const;
  // The "Section Operations" context menu: its entries in order, each
  // enabled as OnUpdateCommandUI says.
  ViewMenu contextMenu() const;
  // The factory of the view's dialogs (the window gives it; null: none);
  // the basic-shape, rotate, mirror and translate dialogs are made now.
  void setDialogFactory(const SectionDialogFactory* factory);
  // Called by the pending profile dialog once it is finished: the view no
  // longer counts it as pending (the object lives until the next profile).
  void profileDialogFinished(ModelessDialog* dialog);
  // The Edit entry that a double click and the Edit command run; EditPicked
  // unless another is given.
  void setEditEntry(std::function<void()> entry);
  // Runs the Edit entry.
  void OnEdit();
  // ---- editing a picked shape (SectionViewEditShape.cpp) ----
  // Nothing while the view pans or rubber-bands; "root" made sure of; with
  // a mesh in the current sub-section "Meshes must be deleted before
  // object may be edited." and nothing else. Then the pick list from its
  // last entry to its first: an entry without a record ends the command
  // (no refresh); records that show no shape are passed over; a shape
  // without parent throws std::logic_error "No parent defined for object";
  // a shape read from another program (kinds 6 and 20) shows "Can't edit
  // an object defined in an external source e.g. AutoCAD" and ends the
  // command; a profile opens its profile dialog, a basic shape the
  // basic-shape or point-set dialog. Ends with a refresh.
  void EditPicked();
  // Unless a profile dialog is pending: a new dialog of the profile's kind
  // filled from the profile sub-section's stored arguments (by parameter
  // name), its insertion point (the defining point at the stored origin
  // index), its rotation (direction of the direction point from it), the
  // sub-section's name and its parent's name; a mirrored profile shows the
  // "Editing Notice" first. Too few stored values or a point index outside
  // the defining points throw CInvalidArgException and open nothing. The
  // dialog becomes the pending profile dialog.
  void editProfile(CSubSection* profile, CShapeAnalysis* shape);
  // The polygon fills the point-set dialog, any other basic shape the
  // basic-shape dialog (each made when the view has none yet).
  void editBasicShape(CSubSection* sub, CShapeAnalysis* shape);
  // The shape a display record shows; null when it shows none.
  static CShapeAnalysis* shapeOfRecord(const DspRecord* r);
  // Background Color: asks the window for a colour (preset to the present
  // one); on OK the background becomes its bytes / 255 and the view redraws.
  void OnBackgroundColor();
  // Display Precision: asks "Number of Decimal Places" preset to the model's
  // display precision and stores the answer truncated; a value below 0,
  // above 15 or not finite is refused with a message and changes nothing.
  void OnDisplayPrecision();
  // Calculator: starts the program named by the profile entry "Calculator"
  // of section "Settings" ("gnome-calculator" when absent); silent when it
  // cannot start.
  void OnCalculator();
  // Rubber Zoom: starts the zoom-to-box loop.
  void OnRubberZoom();
  // A basic-shape command: refused while the current sub-section's union is
  // on; makes sure of "root"; sets the dialog's kind; unless already open,
  // registers it with the document, resets its edit state, gives it the
  // document and model, and shows it.
  void OnBasicShape(int kind);
  // A profile command: the union refusal and "root" as above; a new profile
  // dialog of that kind gets the current sub-section's name, becomes the
  // pending profile dialog and is shown.
  void OnProfile(int kind);
  // Polygon: the union refusal and "root"; the point-set dialog is made on
  // first use and, unless open, registered and shown.
  void OnPolygon();

  // ---- the analysis dialogs (CThickSectionViewResults.cpp; the analysis
  // commands are AnalysisCommands, SectionViewAnalysisCommands.h) ----
  // A load condition opened from the section tree: the open dialog of its
  // analysis closes, and the analysis's command opens a new one (with its
  // refusals), filled with the condition's name and forces; with compute
  // set it computes at once. False for a kind without a dialog, or when
  // the view has no maker of it.
  bool OpenLoadConditionDialog(int kind, const std::shared_ptr<CLoadCondition>& lc, bool compute) override;
  // Called by a bending dialog as it closes: it is no longer the bending
  // dialog nor the result dialog, and the rule-D commands come back. The
  // object lives until the next bending dialog is made.
  void bendingDialogClosed(ModelessDialog* dialog);
  // Called by the plastic dialog as it closes.
  void plasticDialogClosed(ModelessDialog* dialog);
  // The document is closing: the bending and plastic dialogs, when open,
  // are closed and no longer held.
  void CloseResultDialogs() override;

  // ---- the window (CThickSectionViewWindow.cpp) ----
  // Shows the view through window (null: back to the view's own windowless
  // host, or none). The window's size is taken at its next size event.
  void attachWindow(SectionViewHost* window);
  // The host as a section view's window, or null (no window, or a plain host).
  SectionViewHost* sectionHost() const;
  // The window's size (ViewWindow): OnSize.
  void resizeTo(int width, int height);
  // The buffer the view draws into (ViewWindow).
  const COffscreenContext* picture() const;
  std::unique_ptr<SectionViewInput> makeInput(SectionViewHost& window);
  // OnActivateView with this view as the activated or the deactivated one.
  void activate(bool active);
  // One zoom step: 6 narrows the view window by 5 % of its size on each
  // side, 7 widens it by as much; other codes do nothing. No step takes a
  // pixel below four steps of float resolution at the largest coordinate
  // shown, nor a side to 0.001 or below (where the grid goes), or the
  // longer side above 1000 times the larger side of the box fullView fits.
  void zoomStep(int code) override;
  // A zoom step about client pixel (x, y): the model point under the pixel
  // stays under it (the camera moves with the step).
  void zoomStepAt(int code, int x, int y);
  // True when the rotate, mirror or translate dialog is open.
  bool transformDialogOpen() const;
  // The hover tooltip at client pixel (x, y): over a construction point
  // "(x,y)" at the point, over a shape "id:name  matl:material" (or
  // "id:name") at the pixel's model point; the view redraws. The picks and
  // the last pick point stay. True when a tooltip is shown afterwards.
  bool showTooltipAt(int x, int y);
  // Hides a shown tooltip and redraws.
  void hideTooltip();
  // True while a tooltip is shown and still true of the model: any change
  // of the model (a rebuild of the records, undo or redo, another
  // document) ends it, and so does a change of what it names (the shape
  // renamed or given another material, the point gone) that left the
  // records alone.
  bool tooltipShown() const;
  const CStringA& tooltipText() const;
  Point<double> tooltipPoint() const;
  // Writes line (gLogMsg when null) to the document's journal.
  void journal(const wchar_t* line = nullptr);
  // Section Properties: recomputes the current sub-section's properties
  // and fills the result pane; no journal line, no snapshot. A failure is
  // shown captioned "Computation Error".
  void OnSectionProperties();
  // Undo: journals "xscn.Undo", restores the previous snapshot, makes sure
  // of "root", rebuilds and refreshes the section tree. With no snapshot to
  // go back to the model is left as it is; a restore that fails throws and
  // leaves the model and the snapshots as they were.
  void OnUndo();
  // Redo: journals "xscn.Redo" and, with the journal blocked, restores the
  // next snapshot, makes sure of "root", rebuilds, fits and refreshes the
  // tree. With nothing to redo, or a restore that fails (it throws), the
  // model stays.
  void OnRedo();
  // Delete All Meshes: the current sub-section's result kind becomes 0,
  // the view's mesh records go, the document deletes the meshes and welds
  // (journalled), then rebuild and change routine. A failure is shown
  // captioned "Mesh Deletion Failure".
  void DeleteMeshes();
  // Adds a line-plot record (made in this view's context) to the display at
  // priority 8 and redraws.
  void ShowLinePlot(DspRecord* record);
  // The drawing held while a macro builds a profile, and released.
  int holdDrawing();
  void releaseDrawing(int labelMode);

  // ---- printing (CThickSectionViewPrint.cpp) ----
  // Print (57607): the print settings asked through the window's questions
  // (false when cancelled); on OK the report's picture is captured and the
  // window runs the print job (its print dialog first). The view keeps the
  // background colour it had. False when no job was printed.
  bool OnFilePrint();
  // Print Preview (57609): the same settings and capture, then the window's
  // preview of the pages; false when cancelled or no preview opened.
  bool OnFilePrintPreview();
  // Prints the report with the settings as they stand, no question and no
  // print dialog, on the printer the window's print data names (the start-up
  // switches /p and /pt). False when there is no window or printing failed.
  bool printDirect();
  // The picture of the report: drawn on white with the grid in black and
  // captured into the view base's picture slot; the view's background
  // colour and grid colour are given back and the view redrawn.
  void captureReportPicture();
  // The print job's calls: the view hands them on to its report
  // (SectionReport), made on first use. OnPreparePrinting clears the
  // printing flag, then the base's preparation (the print dialog) runs;
  // OnBeginPrinting gives the report the model, the print settings and the
  // station shown, and sets the printing flag; the report keeps its date
  // until the job or the preview ends.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The report's end, then the base's: the preview closes.
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info) override;
  // The blocks of the last OnBeginPrinting, the page count and page height.
  const std::vector<ReportBlock>& reportBlocks() const;
  int reportPages() const;
  int reportPageHeight() const;
  // Set by the print commands and OnBeginPrinting, cleared by OnPreparePrinting.
  bool printingFlag() const;

  // ---- the command groups ----
  // The point, material, mesh and weld, model, exchange and analysis
  // commands are groups of their own over the view's services
  // (SectionView*Commands.h), bound in the command table; they never see
  // the view.
  // The questions the commands ask: the window's; null without a window,
  // and then every question counts as cancelled.
  ViewPrompts* prompts() const;
  // Angle 3 Pts: the angle at the second of three picked points, 0 to 180
  // degrees (PointCommands); the basic-shape dialog's pick fields are reset
  // when it is open.
  void OnAngle3Points();
  // The picked construction points in pick order (entries without a
  // record skipped).
  std::vector<PickedDot> pickedDots() const;

  // ---- picking (CThickSectionViewPicking.cpp) ----
  // A click at client pixel (x, y), y downwards: the element or node value
  // pick when its flag is set, else the selection pass with the type mask;
  // a dot is picked and its point sent to the dialogs; in pick mode 1 a
  // shape is picked and selected; in pick modes 2 and 3 the result at the
  // point is requested. A click on a record that is already picked (or
  // on another record of a picked object) turns every pick off.
  void pick(int x, int y, UINT typeMask) override;
  // The selection pass around the pixel (10 x 10 pick box, 512 entries):
  // the chosen record (null for none) and the last pick point and object.
  DspRecord* selectAt(int x, int y, UINT typeMask);
  // Among the hit records that are pickable and on layer 0: the highest
  // pick priority; among equals the shape of smallest |area|; else the
  // first hit. Picked records take part.
  DspRecord* processHits(int hits, GLuint* buffer, UINT unused) override;
  // A picked dot: status "Point at (x,    y)", the dot marked picked and
  // its location sent by value to one receiver (see dotPicked in the .cpp).
  void dotPicked(DspRecord* record);
  // Journals "xscn.SelectShape "name"", tells the shape-selection dialog
  // when open, else shows the status "Shape name".
  void shapeSelected(DspRecord* record);
  // The element under the pixel in a box captioned "Element Pick" ("Element
  // %d"); throws "No current subsection" without a sub-section.
  void elementPick(int x, int y);
  // The node under the pixel: "Id is %d at (%g,%g)" (with a stress display
  // the node's axial stress "%g") captioned "Node Value Pick"; the node or null.
  CFENodeAnalysis* nodeValuePick(int x, int y);
  // Every shape of every sub-section put in the pick list (no journal).
  void selectAllShapes();
  // The picked shapes (records of type 32 whose object is a shape), each
  // once, in pick order; the walk stops at an id without a record (then
  // *complete is false).
  std::vector<CShapeAnalysis*> pickedShapes(bool* complete = nullptr) const;
  // Names of the picked shapes, in pick order.
  std::vector<CString> pickedShapeNames() const override;
  // True at the first picked shape that lies in the model's tree; an entry
  // without a record shows "null value in picklist" ("picklist error").
  bool anyPickedShapeInModel();
  // The number of picked entries; an entry without a record clears the
  // picks and gives 0.
  int pickedCount();
  // The same, entries without a record skipped.
  int pickedCountLenient() const;
  // The first two picked dots' locations and the shape owning the first;
  // false for fewer than two or at an entry without a record.
  bool twoPickedDots(Point<double>* first, Point<double>* second, CShapeAnalysis** owner) const;
  // "null value in picklist" ("picklist error") for each entry without a record.
  void validatePickList();

  // ---- transformations (CThickSectionViewTransform.cpp) ----
  // Mirrors (or mirror-duplicates) every picked shape in the line through
  // point with normal; a pick entry without a record stops the walk and
  // leaves the picks. Ends with the picks cleared, the rebuild, the change routine.
  void mirrorPicked(bool duplicate, Point<double> point, Point<double> normal);
  // Rotates (or rotate-duplicates) every picked shape about (cx, cy) by
  // degrees; refused with "Mesh must be deleted before a shape may be
  // rotated" ("Transformations") while the sub-section has a mesh.
  void rotatePicked(bool duplicate, double cx, double cy, double degrees);
  // Translates (or translate-duplicates) every picked shape by v.
  void translatePicked(Point<double> v, bool duplicate);
  // One shape's step of each walk, with its journal line
  // ("xscn.MirrorDuplicate "a", "b",x1,y1,x2,y2", "xscn.MirrorShape "a", x1,y1,x2,y2",
  // "xscn.RotateDuplicateShape "a", "b", x,y,deg", "xscn.RotateShape "a", x,y,deg",
  // "xscn.TranslateDuplicateShape "a","b",x,y", "xscn.TranslateShape "a",x,y").
  // Rotate and translate skip (false) a shape whose target already holds
  // another shape of its kind. The caller rebuilds and runs the change routine.
  void mirrorShape(CShapeAnalysis* shape, bool duplicate, Point<double> point, Point<double> normal);
  bool rotateShape(CShapeAnalysis* shape, bool duplicate, double cx, double cy, double degrees);
  bool translateShape(CShapeAnalysis* shape, Point<double> v, bool duplicate);
  // p turned about centre by degrees (z kept).
  static void rotatePoint(Point<double>& p, const Point<double>& centre, double degrees);

  // ---- the box overlay (CThickSectionViewOverlay.cpp) ----
  // A translucent box with a black outline between the corners lo and hi,
  // drawn over the current sub-section after every rebuild until cleared.
  // It is view state: the model, its saved file and its undo never see it.
  void setBoxOverlay(Point<double> lo, Point<double> hi);
  // Removes the box overlay (nothing when none is shown).
  void clearBoxOverlay();
  bool hasBoxOverlay() const;
  // The number of box-overlay records in the display list (after a rebuild).
  int boxOverlayRecords() const;

  // ---- the services' slots and the drawing context (as lorimant/view/services
  // describes them) ----
  int pickMode() const;
  void setPickMode(int mode);
  ModelessDialog* shapeSelectionDialog() const;
  void setShapeSelectionDialog(ModelessDialog* dialog);
  void addPointDialog(ModelessDialog* dialog);
  void removePointDialog(ModelessDialog* dialog);
  ModelessDialog* resultDialog() const;
  void setResultDialog(ModelessDialog* dialog);
  ModelessDialog* bendingDialog() const;
  void setBendingDialog(ModelessDialog* dialog);
  ModelessDialog* plasticDialog() const;
  void setPlasticDialog(ModelessDialog* dialog);
  bool makeCurrent() { return CBaseScnView::makeCurrent() != FALSE; }
  void unpickLast() override { CBaseScnView::unpickLast(); }

  // ---- what the input handler reads and sets ----
  // True while a double click holds picking off (until the input's hold
  // timer ends): a release then picks nothing.
  bool pickHeld() const;
  void setPickHeld(bool held);
  // True while the station display is on: clicks pick nothing.
  bool stationDisplay() const;
  // Relative Point: the relative-point dialog (made on first use) preset
  // with the last construction point.
  void OnRelativePoint();

  // ---- editing commands (SectionViewEditOps.cpp) ----
  // Delete: journals "xscn.DeleteSelected", then with the journal blocked
  // deletes the picked points still present, the picked basic shapes by
  // name and each picked profile's sub-section once; then the picks are
  // emptied, the geometry marked changed, the view rebuilt and the change
  // routine run.
  void DeleteSelected() override;
  // Undo Union: refused ("Break Apart") while the current sub-section
  // holds a mesh; else the union removed, rebuilt, change routine, picks
  // cleared, and only then "xscn.BreakUnion" journalled.
  void OnBreakUnion() override;
  // Picks every active record that shows one of the shapes.
  bool SelectShapes(const std::vector<const void*>& shapes) override;

 protected:
  // ---- hooks for the parts that other components supply ----
  // The modeless dialogs of the view (basic shape, rotate, mirror,
  // translate) that the dialog factory can make and that do not exist yet;
  // "created" once all four exist.
  virtual void CreateModelessDialogs();
  // The record of one mesh: its plain drawing (elements in their
  // materials' colours under black outlines) or its contour picture of the
  // sub-section's displayed result.
  virtual DspRecord* meshRecord(CMesh* mesh, CSubSection* sub, bool contour);
  // The sub-section's result range for the section forces (maxmin of
  // its displayed result kind).
  virtual void computeResultRange(CSubSection* sub, CSectionForces* forces);
  // (CThickSectionViewResults.cpp) The sub-section's result kind (0 none,
  // 3 stress, 4 strain), which the analyses and PlotResult set; its stress
  // display is on while that kind is a contour (3 or 4), and switching it
  // off sets the kind to 0.
  virtual int resultKind(const CSubSection* sub) const;
  virtual void resultKind(CSubSection* sub, int kind);
  virtual bool stressDisplay(const CSubSection* sub) const;
  virtual void stressDisplay(CSubSection* sub, bool on);
  // (CThickSectionViewResults.cpp) With the properties up to date and a
  // valid view window: the blue "Mr" arrow from the centroid along the
  // resultant moment (a Cozzone result without resultants: its moment M
  // along the principal x axis) and, unless the forces are a Cozzone
  // result (kind 7),
  // the "Mna" arrow from the neutral-axis point; then the markers of kinds
  // 1 and 2, and 3 when the plastic centroid means something.
  virtual void drawPlasticArrows(CSubSection* sub, CSectionForces* forces);
  // With the properties up to date: the markers of kind 2, and of kind 3
  // as above.
  virtual void drawSectionMarkers(CSubSection* sub);
  // The colour scale of a contour from lo to hi (nothing unless lo < hi):
  // a bar at the right edge over the middle half of the height, lo at the
  // bottom, in the contour's colours and outlined black, with lo, hi and
  // (inside the range) 0 written beside it.
  void drawColourScale(double lo, double hi);
  // The results of the applied load condition over the meshes: what the
  // overlays draw is reserved first (bar, arrows, marker symbols, value
  // crosses), then the scale, the arrows with their markers, the extreme
  // values and the result locations draw with their labels laid out.
  void drawResults(CSubSection* sub, CSectionForces* forces, int kind);
  // Node identifiers on a white background at their nodes; element numbers
  // at their elements' centres, quadrilaterals then triangles: the labels
  // the element and node value picks find (CThickSectionViewMeshLabels.cpp).
  virtual void drawNodeNumbers(CSubSection* sub);
  virtual void drawElementNumbers(CSubSection* sub);
  // While the print settings hold a title location: the title's lines and
  // the company, black on white in a framed box at the picture's upper-right
  // corner for a title at the top, else its lower-right corner (nothing when
  // both are empty), so that the captured picture of a report carries them.
  virtual void drawTitleBlock();
  // The hover tooltip, black on white, placement "lb", at its point.
  virtual void drawTooltip();

  // ---- lighting ----
  // One white light along the line of sight, set so that a lit record
  // facing the viewer shows exactly its own colour (0.2 ambient + 0.8
  // diffuse); records that draw lit switch lighting on themselves.
  void lightsOn() override;

  // ---- overlays drawn here ----
  // The red axis cross with the label "00" at the origin.
  void drawAxisCross();
  // Numbered defining points of the picked shapes (position points on).
  void drawPickedShapePoints();
  // The numbers of the sub-section's result locations.
  void drawResultLocationLabels(CSubSection* sub);
  // The minimum (blue) and maximum (red) result values at their nodes.
  void drawExtremeValues(CSubSection* sub, CSectionForces* forces, int kind);
  // Grid labels as gridLabels lays them out.
  void drawGridLabels();
  // Material names of the current shapes (label mode 1).
  void drawMaterialLabels();

 private:
  void drawScene();
  // The picks cleared, "root" made sure of, the lists out of date.
  void markListsOutOfDate();
  // The records of the current sub-section posted into an emptied list.
  void postRecords();
  void postShapes(CSubSection* sub);
  void postWelds(CSubSection* sub);
  void postMeshes(CSubSection* sub);
  void postConstructionPoints(CSubSection* sub);
  void postBoxOverlay(CSubSection* sub);
  void removeGridRecords();
  void compileGridList(GLuint list, bool xLines);
  void setStatus(const CString& text);
  // Every object the model holds that a record may show.
  std::unordered_set<const void*> objectsHeld() const;
  void toggleMeshIds(bool elements);

  // ---- picking helpers (CThickSectionViewPicking.cpp) ----
  // Draws a pickable box named name around a label's point.
  using LabelBox = std::function<void(GLuint name, const Point<double>& at)>;
  // Gives the labels of one mesh to the box drawer.
  using LabelNamer = std::function<void(CMesh* mesh, const LabelBox& box)>;
  // A selection pass over the current sub-section's mesh labels (near plane
  // as given, far 400): the hit count, hits in labelHits of the internals. Throws "No
  // current subsection" without one.
  int labelPickPass(int x, int y, double nearPlane, const LabelNamer& labels);
  // A message box through the host (the hooks without one).
  int showMessage(const CString& text, const CString& caption, UINT type);
  // ---- transformation helpers (CThickSectionViewTransform.cpp) ----
  // The end of a walk: picks cleared, rebuild and redraw when the rebuild
  // flag is set, and, when a shape changed, the document's change routine.
  void finishTransform(bool changed);

  // ---- commands and dialogs of the window (SectionViewCommandHandlers.cpp) ----
  // The command table's handlers reach the commands below.
  friend struct CommandHandlers;
  // The tests' window into the private state (lorimant/tests).
  friend struct ViewInternalsProbe;
  // The view's own commands (CThickSectionView.cpp): fit and redraw; the
  // label modes and display flags, each flipped and drawn; the grid on or
  // off; the last pick undone; a rebuild; the construction points
  // refreshed; the properties recomputed; the result locations cleared.
  void OnFullView();
  void OnShapeIds();
  void OnPositionPoints();
  void OnShowMaterials();
  void OnDisplayMesh();
  void OnToggleGrid();
  void OnUnpickLast();
  void OnUnlabelledCheck();
  void OnRebuild();
  void OnRefreshPoints();
  void OnRecomputeProperties();
  void OnClearResultLocations();
  // The grid list's choice: item 0 "Behind", 1 "In Front", 2 " No Show";
  // any other item does nothing.
  void OnGridPosition(int item);
  // Section markers (CThickSectionViewResults.cpp): kind 1 centroid "CG",
  // 2 area centroid "ACG" (and mass centroid "MCG" with densities), 3
  // plastic centroid "PCG".
  void drawMarkerKind(CSubSection* sub, int kind);
  void drawMarker(const Point<double>& at, const char* label, int side);
  // One arrow of a plastic result: where it starts, its angle in degrees,
  // its label.
  struct ResultArrow {
    Point<double> at;
    double angle;
    CStringA label;
  };
  // The arrows drawPlasticArrows draws (none when it draws none).
  std::vector<ResultArrow> plasticArrows(CSubSection* sub, CSectionForces* forces) const;
  // The model points of the markers of a kind that would be drawn.
  std::vector<Point<double>> markerPoints(CSubSection* sub, int kind) const;
  // The pixel box of the colour scale's bar in the current viewport.
  PixelBox colourScaleBar() const;
  // The plastic centroid marker is drawn: Fcy defined, one material, a mesh.
  static bool plasticMarkerShown(const CSubSection* sub);
  // Shows the union refusal and answers true while the current sub-section
  // holds a union.
  bool refuseWhileUnionOn();
  // The dialog in slot, made by the factory when it is empty.
  SectionDialog* dialogIn(std::unique_ptr<SectionDialog>& slot, ModelessDialog*& pointer, SectionDialogKind kind);
  // Deletes the dialog of slot, unregistering it from the document first.
  void releaseDialog(std::unique_ptr<SectionDialog>& slot);
  // ---- printing (CThickSectionViewPrint.cpp) ----
  // The settings asked and the picture captured; false when cancelled.
  bool prepareReport();
  // The report the print job's calls go to, made on first use.
  SectionReport& report();
  // ---- hover tooltip ----
  // The text the tooltip shows for record (empty for a record it does not
  // describe).
  CString tooltipTextOf(const DspRecord* record) const;

  CXSectionAnalysisDoc* m_document = nullptr;
  // Made on first use; declared before the internals so that it outlives
  // the dialogs they hold, which call the view through it as they close.
  std::unique_ptr<Adapters, AdaptersDelete> m_adapters;
  // The view's private state (CThickSectionViewInternals.h, which only the
  // view's own files include): a change to it recompiles those files alone.
  struct Internals;
  std::unique_ptr<Internals> m_in;
};

// Where the text of a tooltip starts (GL window pixels, y upwards) so that
// its background box (the text's box of size text plus the margins of
// text3DwithBackground) lies wholly inside a view of width x height
// pixels: at anchor when it fits there, else moved left or down as far as
// needed; a box larger than the view keeps its left and bottom edges in.
CPoint tooltipInside(CPoint anchor, CSize text, int width, int height);

// Formats a grid-label value: "%g", a magnitude below 1e-5 written "0".
CString gridLabel(double value);
// The step between axis labels over span model units shown on pixels
// pixels: the smallest 1, 2 or 5 x 10^k that puts neighbouring labels at
// least minPitch pixels apart and no closer than the grid's lines
// (lineSpacing apart; 0 when there are none). When that step does not fall
// on the lines (a whole multiple of lineSpacing) but one of the next two
// larger steps does and is at most a third of the span (three labels
// still fit), that one, so that the labels stand on lines. 0 for a
// span or a number of pixels that is not a positive number.
double axisLabelStep(double span, double pixels, double minPitch, double lineSpacing);
