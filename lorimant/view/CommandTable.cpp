// The program's commands as one table.
#include "lorimant/view/CommandTable.h"

#include <algorithm>
#include <iterator>

#include "drevoline/section/CShapeAnalysis.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/SectionViewAnalysisCommands.h"
#include "lorimant/view/SectionViewExchangeCommands.h"
#include "lorimant/view/SectionViewMaterialCommands.h"
#include "lorimant/view/SectionViewMeshCommands.h"
#include "lorimant/view/SectionViewModelCommands.h"
#include "lorimant/view/SectionViewPointCommands.h"

namespace {

using Kind = RibbonKind;
namespace R = CommandRule;
using Check = CommandCheck;

// Page names, written once.
constexpr const wchar_t* kFile = L"File";
// Each ribbon entry takes one of these as its page. The table lists its entries page by page in
// this order, with File first, and each page's panels follow one another in the order their
// entries appear.
constexpr const wchar_t* kConstruction = L"Construction";
// The page of the Database Connection, Materials and Apply Material panels; its editing commands
// are enabled only under the DatabasePath rule.
constexpr const wchar_t* kMaterials = L"Materials";
// The page of the View, Compute, Mesh Generation, Welding, Analysis and Utilities panels.
constexpr const wchar_t* kComputations = L"Computations";
// The page of the Units and Window panels. Both of its shown commands go to the frame, not the
// view.
constexpr const wchar_t* kSettings = L"Settings";

// Pixels an arrow key pans the picture by.
constexpr int kArrowPan = 10;

// One entry written field by field: Cmd(id, name).ribbon(...).rule(...).run(...).
struct Cmd : CommandEntry {
  // The constructor sets only the id and the name. Every other field keeps CommandEntry's own
  // starting value until a chained call sets it, so an entry written without run or frame
  // (PointsAtIntersections, MoveToBack, AddPoint, PropertiesOutOfDate) carries no handler given
  // here.
  Cmd(UINT commandId, const char* commandName) {
    id = commandId;
    name = commandName;
  }
  // Sets the entry's place and look on the ribbon. The kind is Button unless given: FileOpen is a
  // SplitButton, the view switches are Toggles, and GridPosition and LoadCondition are Choices
  // whose handlers take the chosen item.
  Cmd& ribbon(const wchar_t* onPage, const wchar_t* inPanel, const wchar_t* label, const char* picture,
              Kind elementKind = Kind::Button) {
    // All five ribbon fields are set together, so an entry that is on the ribbon always has a
    // page, a panel, a label and an image name.
    page = onPage;
    panel = inPanel;
    ribbonLabel = label;
    image = picture;
    kind = elementKind;
    return *this;
  }
  // The base field is named in full because, inside this method, the bare name dropDown finds the
  // method itself. tooltip, captionBar, unplaced, keys, rule and frame need the same qualification
  // for the same reason.
  Cmd& dropDown(RibbonMenu menu) {
    CommandEntry::dropDown = menu;
    return *this;
  }
  // This is optional. When it is left unset, CommandTable::tooltip shows the ribbon label instead.
  Cmd& tooltip(const wchar_t* text) {
    CommandEntry::tooltip = text;
    return *this;
  }
  // An order above zero puts the entry in the context menu. contextMenu sorts by this number, and
  // the table gives each of the numbers 1 to 15 to exactly one entry. Labels such as "Delete " and
  // "Set Material " keep their trailing space as written.
  Cmd& menu(int order, const wchar_t* label) {
    menuOrder = order;
    menuLabel = label;
    return *this;
  }
  // Of the shown entries, only CaptionOptions sets this flag. It has no ribbon, menu or keys.
  Cmd& captionBar() {
    CommandEntry::captionBar = true;
    return *this;
  }
  // Marks the entries bound without any ribbon, menu or key, which are reachable only by their id
  // through find.
  Cmd& unplaced() {
    CommandEntry::unplaced = true;
    return *this;
  }
  // An entry has at most two key slots. keyMap binds each slot whose code is not kCommandKeyNone,
  // and it binds first before second. In these keys the second field is Ctrl and the third is
  // Shift: {'S', true, true} is the Ctrl+Shift+S named by the SaveAs tooltip.
  Cmd& keys(CommandKey first, CommandKey second = {}) {
    CommandEntry::keys[0] = first;
    CommandEntry::keys[1] = second;
    return *this;
  }
  // The enable condition is built from CommandRule terms with !, && and PointsPicked(n). The mark
  // defaults to Check::None, meaning no checked state. Toggle entries pass the check that reads
  // their state.
  Cmd& rule(const CommandCondition& enable, Check mark = Check::None) {
    CommandEntry::rule = enable;
    check = mark;
    return *this;
  }
  // A handler takes the view and an item. Only Choice entries use the item. need is a test on the
  // view, such as H::window or H::makes<...>, for whether the command can run now. nullptr means
  // the command has no such test.
  Cmd& run(ViewCommandHandler handler, ViewCommandNeed need = nullptr) {
    view = handler;
    // This is kept apart from the rule, which says whether the command is enabled. Only this test
    // looks at the view's window or dialogs.
    needs = need;
    return *this;
  }
  // Frame entries reach FrameCommandTarget and never go through the view. None of the shown
  // entries sets both frame and run.
  Cmd& frame(FrameCommandHandler handler) {
    CommandEntry::frame = handler;
    return *this;
  }
};

}  // namespace

// The view's handlers that take a kind, and what the view's commands need
// to run now. A friend of the view: the table's handlers reach what the
// commands run, public or not.
struct CommandHandlers {
  using V = CThickSectionView;
  using H = CommandHandlers;
  using F = FrameCommandTarget;

  // What asks the window (a dialog, the mouse, a question) runs only with one.
  static bool window(const V& v) { return v.sectionHost() != nullptr; }
  // dynamic_cast of a null pointer yields null, so this is false both when there is no basic-shape
  // dialog and when the pointer is not a SectionDialog.
  static bool basicShapeDialog(const V& v) { return dynamic_cast<SectionDialog*>(v.m_in->basicShapeDialog) != nullptr; }
  // The template number is the profile kind. Each profile entry passes the same number here and to
  // profile<kind> (ExtrudedTee 11, ExtrudedL 12, FormedL 13 and so on), so the factory is asked
  // about exactly the dialog the handler will open.
  template <int kind>
  static bool profileDialog(const V& v) {
    // With no factory, the && stops before canMake is called and the answer is false.
    return v.m_in->dialogFactory != nullptr && v.m_in->dialogFactory->canMake(SectionDialogKind::Profile, kind);
  }
  // The relative-point dialog exists or can be made.
  static bool relativePointDialog(const V& v) {
    // An existing dialog is enough and the factory is never consulted. Otherwise the factory must
    // be present and able to make one.
    return v.m_in->relativePointDialog != nullptr ||
           (v.m_in->dialogFactory != nullptr && v.m_in->dialogFactory->canMake(SectionDialogKind::RelativePoint));
  }
  // The point-set dialog exists, or can be made when there is none.
  static bool pointSetDialog(const V& v) {
    // A non-null pointer that is not a SectionDialog fails outright. The factory is asked only
    // when the pointer is null.
    return dynamic_cast<SectionDialog*>(v.m_in->pointSetDialog) != nullptr ||
           (v.m_in->pointSetDialog == nullptr && v.m_in->dialogFactory != nullptr &&
            v.m_in->dialogFactory->canMake(SectionDialogKind::PointSet));
  }
  // The transformation dialog of kind exists.
  template <SectionDialogKind kind>
  static bool transformDialog(const V& v) {
    // The kind selects one of the three dialog pointers. Any kind other than Rotate or Mirror
    // falls through to translateDialog.
    const ModelessDialog* d = kind == SectionDialogKind::Rotate   ? v.m_in->rotateDialog
                              : kind == SectionDialogKind::Mirror ? v.m_in->mirrorDialog
                                                                  : v.m_in->translateDialog;
    // This is true only for a pointer that is a SectionDialog. A null pointer, or one of another
    // dialog type, makes the transform command unable to run.
    return dynamic_cast<const SectionDialog*>(d) != nullptr;
  }
  // The factory can make a dialog of kind.
  template <SectionDialogKind kind>
  static bool makes(const V& v) {
    // The test for the analysis and calculator entries, which run only when the factory can make
    // their dialog kind.
    return v.m_in->dialogFactory != nullptr && v.m_in->dialogFactory->canMake(kind);
  }

  // The shape kind is fixed per entry at compile time, and the item argument is ignored.
  template <int kind>
  static void basicShape(V& v, int) {
    // For example, the Rectangle entry's handler calls OnBasicShape(qhtShapeRectangle).
    v.OnBasicShape(kind);
  }
  // Same pattern as basicShape: the profile number is fixed per entry and the item is ignored.
  template <int kind>
  static void profile(V& v, int) {
    v.OnProfile(kind);
  }
  // The template integers become the point handed to ModelCommands::transform, with z equal to 0.
  // The Mirror entries pass (1,0) for Horizontal and (0,1) for Vertical. Every Translate and
  // Rotate entry passes (0,0).
  template <SectionDialogKind kind, TransformMode mode, int dx, int dy>
  static void transform(V& v, int) {
    // A ModelCommands object is built from the view's services for this one call and ends with it,
    // so nothing is carried from one transform command to the next.
    ModelCommands(CommandServices::of(v)).transform(kind, mode, Point<double>(dx, dy, 0.0));
  }
  // A command of a group of the view's commands (PointCommands,
  // MaterialCommands, MeshCommands ...), the group made with the view's
  // services; args are the command's fixed arguments.
  template <class Group, class... Parameters, class... Args>
  static void runInGroup(V& v, void (Group::*command)(Parameters...), Args... args) {
    (Group(CommandServices::of(v)).*command)(args...);
  }
  // The command is a member pointer. The args are non-type template values fixed per entry: for
  // example, bending with false or true gives Unrestrained or Restrained Bending, and cozzone with
  // false or true gives Cozzone or Unsymmetric. The item is dropped.
  template <auto command, auto... args>
  static void group(V& v, int) {
    // runInGroup deduces the group class from the member pointer, builds the group from
    // CommandServices::of(v), calls the command with the fixed args, and discards the group.
    runInGroup(v, command, args...);
  }
  // A calculator's dialog (AnalysisCommands).
  template <SectionDialogKind kind>
  static void calculator(V& v, int) {
    // The dialog kind is the command's single fixed argument. ForceConversion, ProjectForce and
    // RambergOsgoodStress all go through calculatorDialog.
    runInGroup(v, &AnalysisCommands::calculatorDialog, kind);
  }
  // A list command of a group: the command takes the item chosen.
  template <auto command>
  static void chosenInGroup(V& v, int item) {
    // Unlike group, this passes on the item the Choice element chose. LoadCondition is the entry
    // that uses it.
    runInGroup(v, command, item);
  }

  // Built once as a function-local static array, so the returned span and every pointer into it
  // remain valid for the rest of the program.
  static std::span<const CommandEntry> table();
};

namespace C = SectionCommand;

// Ribbon commands first, page by page and panel by panel in ribbon order.
std::span<const CommandEntry> CommandHandlers::table() {
  // The table is laid out by hand, one command a block.
  // clang-format off
  static const CommandEntry kEntries[] = {
    Cmd(kCommandFileNew, "FileNew")
        .ribbon(kFile, L"Document", L"New", "new")
        .tooltip(L"Create a new section document")
        .keys({'N', true})
        .rule(R::Always)
        .frame(+[](F& f) { f.OnFileNew(); }),
    Cmd(kCommandFileOpen, "FileOpen")
        .ribbon(kFile, L"Document", L"Open", "open", Kind::SplitButton)
        .dropDown(RibbonMenu::RecentFiles)
        .tooltip(L"Open a section document; the arrow lists the recent files")
        .keys({'O', true})
        .rule(R::Always)
        .frame(+[](F& f) { f.OnFileOpen(); }),
    Cmd(kCommandFileSave, "FileSave")
        .ribbon(kFile, L"Document", L"Save", "save")
        .tooltip(L"Save the active document (Ctrl+S)")
        .keys({'S', true})
        .rule(R::ActiveDocument)
        .frame(+[](F& f) { f.OnFileSave(); }),
    Cmd(kCommandFileSaveAs, "FileSaveAs")
        .ribbon(kFile, L"Document", L"Save As", "save_as")
        .tooltip(L"Save the active document under a new name (Ctrl+Shift+S)")
        .keys({'S', true, true})
        .rule(R::ActiveDocument)
        .frame(+[](F& f) { f.OnFileSaveAs(); }),
    Cmd(kCommandPrintSetup, "PrintSetup")
        .ribbon(kFile, L"Print", L"Print Setup", "print_setup")
        .tooltip(L"Choose the paper and its orientation")
        .rule(R::Always)
        .frame(+[](F& f) { f.OnPrintSetup(); }),
    Cmd(kCommandPrint, "Print")
        .ribbon(kFile, L"Print", L"Print", "print")
        .tooltip(L"Print the section and its properties")
        .keys({'P', true})
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnFilePrint(); }, H::window),
    Cmd(kCommandPrintPreview, "PrintPreview")
        .ribbon(kFile, L"Print", L"Print Preview", "print_preview")
        .tooltip(L"Show the printed pages")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnFilePrintPreview(); }, H::window),
    Cmd(C::ExportPropertiesXml, "ExportPropertiesXml")
        .ribbon(kFile, L"Exchange", L"Export Section Properties as XML", "export_xml")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::writeSectionProperties>, H::window),
    Cmd(C::ExportPolygon, "ExportPolygon")
        .ribbon(kFile, L"Exchange", L"Export Shapes as Polygon", "export_polygon")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::exportPolygon>, H::window),
    Cmd(C::ImportIges, "ImportIges")
        .ribbon(kFile, L"Exchange", L"Import IGES", "import_iges")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::importIges>, H::window),
    Cmd(C::ExportIges, "ExportIges")
        .ribbon(kFile, L"Exchange", L"Export IGES", "export_iges")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::exportIges>, H::window),
    Cmd(kCommandAbout, "About")
        .ribbon(kFile, L"Program", L"About", "about")
        .tooltip(L"Show the program's version")
        .rule(R::Always)
        .frame(+[](F& f) { f.OnAbout(); }),
    Cmd(kCommandAppExit, "AppExit")
        .ribbon(kFile, L"Program", L"Exit", "exit")
        .tooltip(L"Close every document and end the program")
        .rule(R::Always)
        .frame(+[](F& f) { f.OnAppExit(); }),
    Cmd(C::Undo, "Undo")
        .ribbon(kConstruction, L"Edit", L"Undo", "undo")
        .keys({'Z', true}, {kCommandKeyBack, false, false, true})
        .rule(!R::DialogInProgress && R::CanUndo)
        .run(+[](V& v, int) { v.OnUndo(); }),
    Cmd(C::Redo, "Redo")
        .ribbon(kConstruction, L"Edit", L"Redo", "redo")
        .keys({'Y', true})
        .rule(!R::DialogInProgress && R::CanRedo)
        .run(+[](V& v, int) { v.OnRedo(); }),
    Cmd(C::Delete, "Delete")
        .ribbon(kConstruction, L"Edit", L"Delete", "delete")
        .menu(2, L"Delete ")
        .keys({kCommandKeyDelete}, {'X', true})
        .rule(R::ModelExists && R::HasPicks && !R::DialogInProgress)
        .run(+[](V& v, int) { v.DeleteSelected(); }),
    Cmd(C::ChangeSign, "ChangeSign")
        .ribbon(kConstruction, L"Edit", L"Change Sign", "change_sign")
        .menu(3, L"Change Sign")
        .rule(R::ShapeInSection)
        .run(H::group<&ModelCommands::changeSign>),
    Cmd(C::FullView, "FullView")
        .ribbon(kConstruction, L"View", L"Full", "full_view")
        .menu(4, L"Full View")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnFullView(); }),
    Cmd(C::RubberZoom, "RubberZoom")
        .ribbon(kConstruction, L"View", L"Rubber Zoom", "rubber_zoom")
        .menu(5, L"Rubber Box Zoom")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnRubberZoom(); }, H::window),
    Cmd(C::ShapeIds, "ShapeIds")
        .ribbon(kConstruction, L"View", L"IDs", "shape_ids", Kind::Toggle)
        .rule(R::Always, Check::ShapeIds)
        .run(+[](V& v, int) { v.OnShapeIds(); }),
    Cmd(C::PositionPoints, "PositionPoints")
        .ribbon(kConstruction, L"View", L"Position Pts", "position_points", Kind::Toggle)
        .rule(R::Always, Check::PositionPoints)
        .run(+[](V& v, int) { v.OnPositionPoints(); }),
    Cmd(C::ShowMaterials, "ShowMaterials")
        .ribbon(kConstruction, L"View", L"Show Materials", "show_materials", Kind::Toggle)
        .rule(R::CurrentSubSection && R::ShapeWithMaterial, Check::Materials)
        .run(+[](V& v, int) { v.OnShowMaterials(); }),
    Cmd(C::BackgroundColor, "BackgroundColor")
        .ribbon(kConstruction, L"View", L"Background Color", "background_color")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnBackgroundColor(); }, H::window),
    Cmd(C::GridPosition, "GridPosition")
        .ribbon(kConstruction, L"View", L"Grid", "grid", Kind::Choice)
        .rule(R::Always)
        .run(+[](V& v, int item) { v.OnGridPosition(item); }),
    Cmd(C::Rectangle, "Rectangle")
        .ribbon(kConstruction, L"Shapes", L"Rectangle", "rectangle")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeRectangle>, H::basicShapeDialog),
    Cmd(C::Trapezoid, "Trapezoid")
        .ribbon(kConstruction, L"Shapes", L"Trapezoid", "trapezoid")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeParallelogram>, H::basicShapeDialog),
    Cmd(C::Disk, "Disk")
        .ribbon(kConstruction, L"Shapes", L"Disk", "disk")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeDisk>, H::basicShapeDialog),
    Cmd(C::Triangle, "Triangle")
        .ribbon(kConstruction, L"Shapes", L"Triangle", "triangle")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeTriangle>, H::basicShapeDialog),
    Cmd(C::Sector, "Sector")
        .ribbon(kConstruction, L"Shapes", L"Sector", "sector")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeSector>, H::basicShapeDialog),
    Cmd(C::Fillet, "Fillet")
        .ribbon(kConstruction, L"Shapes", L"Fillet", "fillet")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeFillet>, H::basicShapeDialog),
    Cmd(C::SectorChord, "SectorChord")
        .ribbon(kConstruction, L"Shapes", L"Sector Chord", "sector_chord")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeSectorChord>, H::basicShapeDialog),
    Cmd(C::Annulus, "Annulus")
        .ribbon(kConstruction, L"Shapes", L"Annulus", "annulus")
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeAnnulus>, H::basicShapeDialog),
    Cmd(C::Polygon, "Polygon")
        .ribbon(kConstruction, L"Shapes", L"Polygon", "polygon")
        .rule(!R::DialogInProgress)
        .run(+[](V& v, int) { v.OnPolygon(); }, H::pointSetDialog),
    Cmd(C::ExtrudedTee, "ExtrudedTee")
        .ribbon(kConstruction, L"Shapes", L"Extruded Tee", "extruded_tee")
        .rule(!R::DialogInProgress)
        .run(H::profile<11>, H::profileDialog<11>),
    Cmd(C::FormedL, "FormedL")
        .ribbon(kConstruction, L"Shapes", L"Formed L", "formed_l")
        .rule(!R::DialogInProgress)
        .run(H::profile<13>, H::profileDialog<13>),
    Cmd(C::ExtrudedL, "ExtrudedL")
        .ribbon(kConstruction, L"Shapes", L"Extruded L", "extruded_l")
        .rule(!R::DialogInProgress)
        .run(H::profile<12>, H::profileDialog<12>),
    Cmd(C::IBeam, "IBeam")
        .ribbon(kConstruction, L"Shapes", L"IBeam", "ibeam")
        .rule(!R::DialogInProgress)
        .run(H::profile<14>, H::profileDialog<14>),
    Cmd(C::ExtrudedC, "ExtrudedC")
        .ribbon(kConstruction, L"Shapes", L"Extruded C", "extruded_c")
        .rule(!R::DialogInProgress)
        .run(H::profile<15>, H::profileDialog<15>),
    Cmd(C::ExtrudedZ, "ExtrudedZ")
        .ribbon(kConstruction, L"Shapes", L"Extruded Z", "extruded_z")
        .rule(!R::DialogInProgress)
        .run(H::profile<16>, H::profileDialog<16>),
    Cmd(C::FormedZ, "FormedZ")
        .ribbon(kConstruction, L"Shapes", L"Formed Z", "formed_z")
        .rule(!R::DialogInProgress)
        .run(H::profile<18>, H::profileDialog<18>),
    Cmd(C::FormedC, "FormedC")
        .ribbon(kConstruction, L"Shapes", L"Formed C", "formed_c")
        .rule(!R::DialogInProgress)
        .run(H::profile<17>, H::profileDialog<17>),
    Cmd(C::ExtrudedJ, "ExtrudedJ")
        .ribbon(kConstruction, L"Shapes", L"Extruded J", "extruded_j")
        .rule(!R::DialogInProgress)
        .run(H::profile<19>, H::profileDialog<19>),
    Cmd(C::Distance2Points, "Distance2Points")
        .ribbon(kConstruction, L"Point Operations", L"Dist Between 2 Pts", "distance")
        .rule(!R::ProfilePending && R::PointsPicked(2))
        .run(H::group<&PointCommands::distance2Points>),
    Cmd(C::Deltas2Points, "Deltas2Points")
        .ribbon(kConstruction, L"Point Operations", L"Deltas Between 2 Pts", "deltas")
        .rule(!R::ProfilePending && R::PointsPicked(2))
        .run(H::group<&PointCommands::deltas2Points>),
    Cmd(C::AddPointsBetween, "AddPointsBetween")
        .ribbon(kConstruction, L"Point Operations", L"Add Pts Between", "add_points")
        .rule(!R::ProfilePending && R::PointsPicked(2))
        .run(H::group<&PointCommands::addPointsBetween>),
    Cmd(C::PointsAtIntersections, "PointsAtIntersections")
        .ribbon(kConstruction, L"Point Operations", L"Pts at Intersections", "intersections")
        .rule(R::Never),
    Cmd(C::Angle2Points, "Angle2Points")
        .ribbon(kConstruction, L"Point Operations", L"Angle 2 Pts", "angle_2")
        .rule(!R::ProfilePending && R::PointsPicked(2))
        .run(H::group<&PointCommands::angle2Points>),
    Cmd(C::Angle3Points, "Angle3Points")
        .ribbon(kConstruction, L"Point Operations", L"Angle 3 Pts", "angle_3")
        .rule(!R::ProfilePending && R::PointsPicked(3))
        .run(+[](V& v, int) { v.OnAngle3Points(); }),
    Cmd(C::PointAtDistance, "PointAtDistance")
        .ribbon(kConstruction, L"Point Operations", L"Pt At Distance", "point_at_distance")
        .rule(R::PointsPicked(2))
        .run(H::group<&PointCommands::pointAtDistance>),
    Cmd(C::PointsAtRadius, "PointsAtRadius")
        .ribbon(kConstruction, L"Point Operations", L"Pts At Radius", "points_at_radius")
        .rule(R::PointsPicked(1))
        .run(H::group<&PointCommands::pointsAtRadius>),
    Cmd(C::KeyinLocation, "KeyinLocation")
        .ribbon(kConstruction, L"Point Operations", L"Keyin Location", "keyin")
        .rule(R::Always)
        .run(H::group<&PointCommands::keyinLocation>),
    Cmd(C::RelativePoint, "RelativePoint")
        .ribbon(kConstruction, L"Point Operations", L"Relative Point", "relative_point")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnRelativePoint(); }, H::relativePointDialog),
    Cmd(C::DeletePoints, "DeletePoints")
        .ribbon(kConstruction, L"Point Operations", L"Delete Pts", "delete_points")
        .rule(R::Always)
        .run(H::group<&PointCommands::deletePoints>),
    Cmd(C::Calculator, "Calculator")
        .ribbon(kConstruction, L"Point Operations", L"Calculator", "calculator")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnCalculator(); }, H::window),
    Cmd(C::TranslateAll, "TranslateAll")
        .ribbon(kConstruction, L"Transformations", L"Translate All", "translate_all")
        .rule(!R::DialogInProgress)
        .run(H::transform<SectionDialogKind::Translate, TransformMode::All, 0, 0>, H::transformDialog<SectionDialogKind::Translate>),
    Cmd(C::TranslateSelected, "TranslateSelected")
        .ribbon(kConstruction, L"Transformations", L"Translate Selected", "translate")
        .menu(6, L"Translate")
        .rule(R::ModelExists && !R::DialogInProgress && R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Translate, TransformMode::Selected, 0, 0>, H::transformDialog<SectionDialogKind::Translate>),
    Cmd(C::TranslateDuplicate, "TranslateDuplicate")
        .ribbon(kConstruction, L"Transformations", L"Translate and Duplicate Selected", "translate_duplicate")
        .rule(R::ModelExists && !R::DialogInProgress && R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Translate, TransformMode::Duplicate, 0, 0>, H::transformDialog<SectionDialogKind::Translate>),
    Cmd(C::RotateAll, "RotateAll")
        .ribbon(kConstruction, L"Transformations", L"Rotate All", "rotate_all")
        .rule(!R::DialogInProgress)
        .run(H::transform<SectionDialogKind::Rotate, TransformMode::All, 0, 0>, H::transformDialog<SectionDialogKind::Rotate>),
    Cmd(C::RotateSelected, "RotateSelected")
        .ribbon(kConstruction, L"Transformations", L"Rotate Selected", "rotate")
        .rule(R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Rotate, TransformMode::Selected, 0, 0>, H::transformDialog<SectionDialogKind::Rotate>),
    Cmd(C::RotateDuplicate, "RotateDuplicate")
        .ribbon(kConstruction, L"Transformations", L"Rotate Duplicate Selected", "rotate_duplicate")
        .rule(R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Rotate, TransformMode::Duplicate, 0, 0>, H::transformDialog<SectionDialogKind::Rotate>),
    Cmd(C::MirrorHorizontal, "MirrorHorizontal")
        .ribbon(kConstruction, L"Transformations", L"Horizontal Mirror", "mirror_horizontal")
        .rule(!R::DialogInProgress && R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Mirror, TransformMode::Selected, 1, 0>, H::transformDialog<SectionDialogKind::Mirror>),
    Cmd(C::MirrorVertical, "MirrorVertical")
        .ribbon(kConstruction, L"Transformations", L"Mirror Vertically", "mirror_vertical")
        .rule(!R::DialogInProgress && R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Mirror, TransformMode::Selected, 0, 1>, H::transformDialog<SectionDialogKind::Mirror>),
    Cmd(C::MirrorDuplicateHorizontal, "MirrorDuplicateHorizontal")
        .ribbon(kConstruction, L"Transformations", L"Mirror  Duplicate Horizontally", "mirror_duplicate_horizontal")
        .rule(R::ModelExists && !R::DialogInProgress && R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Mirror, TransformMode::Duplicate, 1, 0>, H::transformDialog<SectionDialogKind::Mirror>),
    Cmd(C::MirrorDuplicateVertical, "MirrorDuplicateVertical")
        .ribbon(kConstruction, L"Transformations", L"Mirror Duplicate Vertically", "mirror_duplicate_vertical")
        .rule(R::ModelExists && !R::DialogInProgress && R::ShapeInSection)
        .run(H::transform<SectionDialogKind::Mirror, TransformMode::Duplicate, 0, 1>, H::transformDialog<SectionDialogKind::Mirror>),
    Cmd(C::Union, "Union")
        .ribbon(kConstruction, L"Boolean Ops", L"Union", "union")
        .rule(R::ManyShapes)
        .run(H::group<&ModelCommands::makeUnion>),
    Cmd(C::UndoUnion, "UndoUnion")
        .ribbon(kConstruction, L"Boolean Ops", L"Undo Union", "undo_union")
        .rule(R::CurrentSubSection && R::HasUnion)
        .run(+[](V& v, int) { v.OnBreakUnion(); }),
    Cmd(C::CreateDatabase, "CreateDatabase")
        .ribbon(kMaterials, L"Database Connection", L"Create New Database", "database_create")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::createDatabase>, H::window),
    Cmd(C::ConnectDatabase, "ConnectDatabase")
        .ribbon(kMaterials, L"Database Connection", L"Connect To Existing Database", "database_connect")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::connectDatabase>, H::window),
    Cmd(C::ShowDatabasePath, "ShowDatabasePath")
        .ribbon(kMaterials, L"Database Connection", L"Show Path To Database", "database_path")
        .rule(R::Always)
        .run(H::group<&ExchangeCommands::showDatabasePath>),
    Cmd(C::EditMaterials, "EditMaterials")
        .ribbon(kMaterials, L"Materials", L"Edit  Materials", "materials_edit")
        .rule(R::DatabasePath)
        .run(H::group<&MaterialCommands::editMaterials>, H::window),
    Cmd(C::SetMaterialAll, "SetMaterialAll")
        .ribbon(kMaterials, L"Apply Material", L"Set Material All", "material_all")
        .rule(R::DatabasePath)
        .run(H::group<&MaterialCommands::setMaterialAll>, H::window),
    Cmd(C::SetMaterialSelected, "SetMaterialSelected")
        .ribbon(kMaterials, L"Apply Material", L"Set Material For Selected", "material_selected")
        .rule(R::ShapeInSection && R::DatabasePath)
        .run(H::group<&MaterialCommands::setMaterialSelected>, H::window),
    Cmd(C::DisplayPrecision, "DisplayPrecision")
        .ribbon(kComputations, L"View", L"Display Precision", "precision")
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnDisplayPrecision(); }, H::window),
    Cmd(C::SectionProperties, "SectionProperties")
        .ribbon(kComputations, L"Compute", L"Section Properties", "section_properties")
        .rule(R::TreeHasShape)
        .run(+[](V& v, int) { v.OnSectionProperties(); }),
    Cmd(C::MeshSelected, "MeshSelected")
        .ribbon(kComputations, L"Mesh Generation", L"Mesh Selected", "mesh")
        .menu(7, L"Mesh Selected")
        .rule(R::AnyShapePicked)
        .run(H::group<&MeshCommands::meshSelected>, H::window),
    Cmd(C::DeleteAllMeshes, "DeleteAllMeshes")
        .ribbon(kComputations, L"Mesh Generation", L"Delete All Meshes", "mesh_delete")
        .rule(R::ModelExists && R::HasMesh)
        .run(+[](V& v, int) { v.DeleteMeshes(); }),
    Cmd(C::MoveChildMeshes, "MoveChildMeshes")
        .ribbon(kComputations, L"Mesh Generation", L"Move Child Meshes To Root Section", "mesh_to_root")
        .rule(R::ChildMesh)
        .run(H::group<&MeshCommands::moveChildMeshes>),
    Cmd(C::DisplayMesh, "DisplayMesh")
        .ribbon(kComputations, L"Mesh Generation", L"Display Mesh", "mesh_display", Kind::Toggle)
        .rule(R::Always, Check::MeshDisplay)
        .run(+[](V& v, int) { v.OnDisplayMesh(); }),
    Cmd(C::DisplayElementIds, "DisplayElementIds")
        .ribbon(kComputations, L"Mesh Generation", L"Display Element IDs", "element_ids", Kind::Toggle)
        .rule(R::HasMesh, Check::ElementIds)
        .run(+[](V& v, int) { v.toggleMeshIds(true); }),
    Cmd(C::DisplayNodeIds, "DisplayNodeIds")
        .ribbon(kComputations, L"Mesh Generation", L"Display Node IDs", "node_ids", Kind::Toggle)
        .rule(R::HasMesh, Check::NodeIds)
        .run(+[](V& v, int) { v.toggleMeshIds(false); }),
    Cmd(C::CreateWeld, "CreateWeld")
        .ribbon(kComputations, L"Welding", L"Create Weld", "weld_create")
        .rule(R::HasMesh)
        .run(H::group<&MeshCommands::createWeld>, H::window),
    Cmd(C::DeleteWelds, "DeleteWelds")
        .ribbon(kComputations, L"Welding", L"Delete Welds", "weld_delete")
        .rule(R::HasWeld)
        .run(H::group<&MeshCommands::deleteWelds>),
    Cmd(C::ExecuteWelds, "ExecuteWelds")
        .ribbon(kComputations, L"Welding", L"Execute Welds", "weld_execute")
        .rule(R::HasWeld)
        .run(H::group<&MeshCommands::executeWelds>),
    Cmd(C::UnrestrainedBending, "UnrestrainedBending")
        .ribbon(kComputations, L"Analysis", L"Unrestrained Bending", "bending_unrestrained")
        .rule(R::Always)
        .run(H::group<&AnalysisCommands::bending, false>, H::makes<SectionDialogKind::Bending>),
    Cmd(C::RestrainedBending, "RestrainedBending")
        .ribbon(kComputations, L"Analysis", L"Restrained Bending", "bending_restrained")
        .rule(R::Always)
        .run(H::group<&AnalysisCommands::bending, true>, H::makes<SectionDialogKind::Bending>),
    Cmd(C::PlasticAnalysis, "PlasticAnalysis")
        .ribbon(kComputations, L"Analysis", L"Plastic Analysis", "plastic")
        .rule(R::Always)
        .run(H::group<&AnalysisCommands::plasticAnalysis>, H::makes<SectionDialogKind::PlasticBending>),
    Cmd(C::CozzoneMethod, "CozzoneMethod")
        .ribbon(kComputations, L"Analysis", L"Cozzone Method", "cozzone")
        .rule(R::Always)
        .run(H::group<&AnalysisCommands::cozzone, false>, H::makes<SectionDialogKind::Cozzone>),
    Cmd(C::UnsymmetricSection, "UnsymmetricSection")
        .ribbon(kComputations, L"Analysis", L"Unsymmetric Section", "unsymmetric")
        .rule(R::Always)
        .run(H::group<&AnalysisCommands::cozzone, true>, H::makes<SectionDialogKind::CozzoneUnsymmetric>),
    Cmd(C::LoadCondition, "LoadCondition")
        .ribbon(kComputations, L"Analysis", L"Load Condition", "load_condition", Kind::Choice)
        .rule(R::Always)
        .run(H::chosenInGroup<&AnalysisCommands::chooseLoadCondition>),
    Cmd(C::ConvertForces, "ConvertForces")
        .ribbon(kComputations, L"Utilities", L"Convert Forces or Moments", "convert_forces")
        .rule(R::Always)
        .run(H::calculator<SectionDialogKind::ForceConversion>, H::makes<SectionDialogKind::ForceConversion>),
    Cmd(C::ProjectForces, "ProjectForces")
        .ribbon(kComputations, L"Utilities", L"Project Force or Moments", "project_forces")
        .rule(R::Always)
        .run(H::calculator<SectionDialogKind::ProjectForce>, H::makes<SectionDialogKind::ProjectForce>),
    Cmd(C::RambergOsgood, "RambergOsgood")
        .ribbon(kComputations, L"Utilities", L"Ramberg-Osgood Stress", "ramberg_osgood")
        .rule(R::Always)
        .run(H::calculator<SectionDialogKind::RambergOsgoodStress>, H::makes<SectionDialogKind::RambergOsgoodStress>),
    Cmd(kCommandUnits, "Units")
        .ribbon(kSettings, L"Units", L"Units", "units")
        .tooltip(L"Set the units system")
        .rule(R::Always)
        .frame(+[](F& f) { f.OnUnits(); }),
    // Style: the looks menu, no command (RibbonTable adds it).
    Cmd(kCommandToggleCaptionBar, "ToggleCaptionBar")
        .ribbon(kSettings, L"Window", L"Toggle Caption Bar", "caption_bar", Kind::Toggle)
        .tooltip(L"Show or hide the caption bar")
        .rule(R::Always, Check::CaptionBar)
        .frame(+[](F& f) { f.OnToggleCaptionBar(); }),
    Cmd(kCommandWindows, "Windows")
        .ribbon(kSettings, L"Window", L"Windows...", "windows")
        .tooltip(L"List the open document windows and activate one")
        .rule(R::Always)
        .frame(+[](F& f) { f.OnWindows(); }),

    // ---- only in the context menu or the caption bar ----
    Cmd(C::Edit, "Edit")
        .menu(1, L"Edit")
        .rule(R::AnyShapePicked)
        .run(+[](V& v, int) { v.OnEdit(); }),
    Cmd(C::LocalMeshSize, "LocalMeshSize")
        .menu(8, L"Local Size Control")
        .rule(R::Always)
        .run(H::group<&MeshCommands::localSizeControl>, H::window),
    Cmd(C::MoveVertexToLocation, "MoveVertexToLocation")
        .menu(9, L"Move Object's Vertex to Location")
        .rule(R::PointsPicked(1))
        .run(H::group<&ModelCommands::moveVertexToLocation>),
    Cmd(C::MoveVertexToVertex, "MoveVertexToVertex")
        .menu(10, L"Move Object's Vertex to Match Vertex")
        .rule(R::PointsPicked(2))
        .run(H::group<&ModelCommands::moveVertexToVertex>),
    Cmd(C::MirrorHorizontalAboutVertex, "MirrorHorizontalAboutVertex")
        .menu(11, L"Mirror Object Horizontally about Vertex")
        .rule(R::PointsPicked(1) && R::AnyShapePicked)
        .run(H::group<&ModelCommands::mirrorAboutVertex, true>),
    Cmd(C::MirrorVerticalAboutVertex, "MirrorVerticalAboutVertex")
        .menu(12, L"Mirror Object Vertically about Vertex")
        .rule(R::PointsPicked(1) && R::AnyShapePicked)
        .run(H::group<&ModelCommands::mirrorAboutVertex, false>),
    Cmd(C::Rename, "Rename")
        .menu(13, L"Rename")
        .rule(R::ShapesPicked(1))
        .run(H::group<&ModelCommands::rename>),
    Cmd(C::SetMaterialContext, "SetMaterialContext")
        .menu(14, L"Set Material ")
        .rule(R::AnyShapePicked)
        .run(H::group<&MaterialCommands::setMaterialSelected>, H::window),
    Cmd(C::RotateAboutVertex, "RotateAboutVertex")
        .menu(15, L"Rotate Object About Vertex")
        .rule(R::PointsPicked(1) && R::AnyShapePicked)
        .run(H::group<&ModelCommands::rotateAboutVertex>, H::transformDialog<SectionDialogKind::Rotate>),
    Cmd(kCommandCaptionOptions, "CaptionOptions")
        .captionBar()
        .rule(R::Always)
        .frame(+[](F& f) { f.OnCaptionOptions(); }),

    // ---- bound without any ribbon, menu or key ----
    Cmd(C::RecomputeProperties, "RecomputeProperties")
        .unplaced()
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnRecomputeProperties(); }),
    Cmd(C::ToggleGrid, "ToggleGrid")
        .unplaced()
        .rule(R::Always, Check::Grid)
        .run(+[](V& v, int) { v.OnToggleGrid(); }),
    Cmd(C::MoveToBack, "MoveToBack")
        .unplaced()
        .rule(R::ShapeInSection),
    Cmd(C::AddPoint, "AddPoint")
        .unplaced()
        .rule(R::Always),
    Cmd(C::UnlabelledCheck, "UnlabelledCheck")
        .unplaced()
        .rule(R::Always, Check::Unlabelled)
        .run(+[](V& v, int) { v.OnUnlabelledCheck(); }),
    Cmd(C::RefreshPoints, "RefreshPoints")
        .unplaced()
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnRefreshPoints(); }),
    Cmd(C::RubberZoomAlias, "RubberZoomAlias")
        .unplaced()
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnRubberZoom(); }, H::window),
    Cmd(C::FullViewAlias, "FullViewAlias")
        .unplaced()
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnFullView(); }),
    Cmd(C::Rebuild, "Rebuild")
        .unplaced()
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnRebuild(); }),
    Cmd(C::Blend, "Blend")
        .unplaced()
        .rule(!R::DialogInProgress)
        .run(H::basicShape<qhtShapeBlend>, H::basicShapeDialog),
    Cmd(C::PropertiesOutOfDate, "PropertiesOutOfDate")
        .unplaced()
        .rule(R::Always),
    Cmd(C::ClearPicks, "ClearPicks")
        .unplaced()
        .rule(R::HasPicks)
        .run(+[](V& v, int) { v.ClearPicks(); }),
    Cmd(C::UnpickLast, "UnpickLast")
        .unplaced()
        .rule(R::Always)
        .run(+[](V& v, int) { v.OnUnpickLast(); }),
    Cmd(C::ClearResultLocations, "ClearResultLocations")
        .unplaced()
        .rule(R::ResultLocations)
        .run(+[](V& v, int) { v.OnClearResultLocations(); }),
  };
  // clang-format on
  return kEntries;
}

// Every lookup below walks this same static array, so each KeyBinding's command pointer and each
// contextMenu pointer refer to entries that are never moved or destroyed while the program runs.
std::span<const CommandEntry> CommandTable::entries() { return CommandHandlers::table(); }

// A linear search in table order. When two entries share an id, the first one wins. For example,
// find(C::Undo) returns the Undo entry on the Construction page.
const CommandEntry* CommandTable::find(UINT id) {
  // Zero is turned away before the search, so no entry can be found under id 0.
  if (id == 0) return nullptr;
  const auto all = entries();
  const auto it = std::find_if(all.begin(), all.end(), [id](const CommandEntry& e) { return e.id == id; });
  // A miss returns null; callers must check for it before reading the entry.
  return it == all.end() ? nullptr : &*it;
}

// The view's own keys (Escape, the arrows, Shift with the arrows, Ctrl+A) are bound with a null
// command. For those keys this returns null even though a binding exists. findBinding gives their
// ViewKeyWork.
const CommandEntry* CommandTable::findKey(const CommandKey& key) {
  const KeyBinding* binding = findBinding(key);
  return binding != nullptr ? binding->command : nullptr;
}

// Built once, on the first call. The entries' keys come first, in table order, and the view's own
// keys are added after them. Because findBinding takes the first match, a table key shadows a view
// key with the same CommandKey.
std::span<const KeyBinding> CommandTable::keyMap() {
  // A lambda that is called at once, so the static vector is filled in a single initialisation and
  // never changes afterwards.
  static const std::vector<KeyBinding> kMap = [] {
    std::vector<KeyBinding> map;
    // Each entry contributes one binding for each key slot in use. FileNew gives Ctrl+N, Undo
    // gives Ctrl+Z and its Back key, and Delete gives the Delete key and Ctrl+X.
    for (const CommandEntry& e : entries())
      for (const CommandKey& k : e.keys)
        if (k.code != kCommandKeyNone) map.push_back({k, &e});
    // The view's own keys: the arrows pan, with Shift they zoom (left and
    // up in, right and down out).
    using W = ViewKeyWork;
    // Pan bindings carry pixel offsets of kArrowPan (10), with x to the right and y up: Left is
    // (-10,0) and Up is (0,10). Zoom bindings carry the ZoomIn or ZoomOut code instead of offsets.
    const KeyBinding own[] = {
        {{kCommandKeyEscape}, nullptr, W::Escape},
        {{kCommandKeyLeft}, nullptr, W::Pan, -kArrowPan, 0},
        {{kCommandKeyUp}, nullptr, W::Pan, 0, kArrowPan},
        {{kCommandKeyRight}, nullptr, W::Pan, kArrowPan, 0},
        {{kCommandKeyDown}, nullptr, W::Pan, 0, -kArrowPan},
        {{kCommandKeyLeft, false, true}, nullptr, W::Zoom, ZoomIn},
        {{kCommandKeyUp, false, true}, nullptr, W::Zoom, ZoomIn},
        {{kCommandKeyRight, false, true}, nullptr, W::Zoom, ZoomOut},
        {{kCommandKeyDown, false, true}, nullptr, W::Zoom, ZoomOut},
        {{'A', true}, nullptr, W::SelectAll},
    };
    // Added after the table's bindings, so a lookup meets these only when no entry has taken the
    // same key.
    map.insert(map.end(), std::begin(own), std::end(own));
    return map;
  }();
  // The span refers to the static vector, which is filled once and never changed, so the span
  // stays valid between calls.
  return kMap;
}

// A linear search for an equal CommandKey. Ctrl+S and Ctrl+Shift+S differ in their Shift field, so
// {'S', true} finds FileSave and {'S', true, true} finds FileSaveAs.
const KeyBinding* CommandTable::findBinding(const CommandKey& key) {
  // A key with no code never matches, even though empty second slots could compare equal to it.
  if (key.code == kCommandKeyNone) return nullptr;
  const auto map = keyMap();
  const auto it = std::find_if(map.begin(), map.end(), [&key](const KeyBinding& b) { return b.key == key; });
  // Null means nothing is bound to the key. Otherwise the binding holds either a table command or
  // a piece of view work.
  return it == map.end() ? nullptr : &*it;
}

// Rebuilt on every call, not cached. It collects the entries with a positive menu order and sorts
// them, giving Edit (1), Delete (2), Change Sign (3), and so on through Rotate Object About Vertex
// (15).
std::vector<const CommandEntry*> CommandTable::contextMenu() {
  std::vector<const CommandEntry*> menu;
  for (const CommandEntry& e : entries())
    if (e.menuOrder > 0) menu.push_back(&e);
  // std::sort is not stable, so two entries with the same order could come out in either order.
  // The table avoids this because each order belongs to one entry only.
  std::sort(menu.begin(), menu.end(),
            [](const CommandEntry* a, const CommandEntry* b) { return a->menuOrder < b->menuOrder; });
  return menu;
}

// The entry's own tooltip when it has one, else its ribbon label. Undo has no tooltip, so it shows
// "Undo", while FileSave shows its longer text with Ctrl+S.
const wchar_t* CommandTable::tooltip(const CommandEntry& entry) {
  return entry.tooltip != nullptr ? entry.tooltip : entry.ribbonLabel;
}

// Decides a frame command's ribbon state from the frame's state alone. The rule is evaluated with
// no view (null) and only the frame state.
CommandUpdate CommandTable::frameUpdate(const CommandEntry& entry, const FrameCommandState& s) {
  CommandUpdate update;
  // For frame entries the rule is Always or ActiveDocument, so FileSave and FileSaveAs are
  // disabled exactly when the frame state reports no active document.
  update.enabled = entry.rule(CommandContext{nullptr, &s});
  // The caption bar is the only check decided here: 1 when it is shown, 0 when it is hidden. Every
  // other check kind is left at CommandUpdate's starting value.
  if (entry.check == Check::CaptionBar) update.checked = s.captionBarShown ? 1 : 0;
  return update;
}
