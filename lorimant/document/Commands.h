// Every command identifier of the program, each under one name: the section
// view's commands in SectionCommand, the frame's own commands (the
// application menu and the settings) as kCommand constants. The numbers are
// the program's resource identifiers; what each command is lives in the
// command table (lorimant/view/CommandTable.h).
#pragma once

#include "platform/core/Types.h"

// Commands of the main frame and of the application menu (the ribbon's
// "File" and "Settings" pages, the caption bar's button).
inline constexpr int kCommandFileNew = 57600;
inline constexpr int kCommandFileOpen = 57601;
inline constexpr int kCommandFileSave = 57603;
inline constexpr int kCommandFileSaveAs = 57604;
inline constexpr int kCommandPrintSetup = 57606;
inline constexpr int kCommandPrint = 57607;
inline constexpr int kCommandPrintPreview = 57609;
inline constexpr int kCommandAbout = 57664;
inline constexpr int kCommandAppExit = 57665;
inline constexpr int kCommandCaptionOptions = 33262;
inline constexpr int kCommandUnits = 33294;
inline constexpr int kCommandToggleCaptionBar = 33312;
inline constexpr int kCommandWindows = 33318;

// Command identifiers of the section view (ribbon, context menu, accelerators).
namespace SectionCommand {
enum : UINT {
  Undo = 57643,
  Redo = 57644,
  Delete = 32869,
  ChangeSign = 33209,
  FullView = 32986,
  RubberZoom = 33174,
  ShapeIds = 33238,
  PositionPoints = 32834,
  ShowMaterials = 40030,
  GridPosition = 40093,
  BackgroundColor = 40108,
  Rectangle = 33159,
  Trapezoid = 33287,
  Disk = 32876,
  Triangle = 33288,
  Sector = 33202,
  Fillet = 33213,
  SectorChord = 33224,
  Annulus = 32775,
  Polygon = 33221,
  ExtrudedTee = 32825,
  FormedL = 32824,
  ExtrudedL = 32828,
  IBeam = 40015,
  ExtrudedC = 40016,
  ExtrudedZ = 40017,
  FormedZ = 40018,
  FormedC = 40019,
  ExtrudedJ = 40020,
  Distance2Points = 33141,
  Deltas2Points = 33144,
  AddPointsBetween = 33137,
  PointsAtIntersections = 33150,
  Angle2Points = 33135,
  Angle3Points = 40005,
  PointAtDistance = 40006,
  PointsAtRadius = 40105,
  KeyinLocation = 40106,
  DeletePoints = 40107,
  Calculator = 40021,
  TranslateAll = 33279,
  TranslateSelected = 33277,
  TranslateDuplicate = 33281,
  RotateAll = 33273,
  RotateSelected = 33272,
  RotateDuplicate = 33275,
  MirrorHorizontal = 33268,
  MirrorVertical = 33269,
  MirrorDuplicateHorizontal = 33266,
  MirrorDuplicateVertical = 33267,
  Union = 33293,
  UndoUnion = 32822,
  CreateDatabase = 40024,
  ConnectDatabase = 40023,
  ShowDatabasePath = 40029,
  EditMaterials = 40022,
  SetMaterialAll = 33048,
  SetMaterialSelected = 33049,
  DisplayPrecision = 32884,
  SectionProperties = 32903,
  MeshSelected = 40007,
  DeleteAllMeshes = 40008,
  MoveChildMeshes = 40100,
  DisplayMesh = 33330,
  DisplayElementIds = 40034,
  DisplayNodeIds = 40031,
  CreateWeld = 40052,
  DeleteWelds = 40053,
  ExecuteWelds = 40054,
  UnrestrainedBending = 40083,
  RestrainedBending = 40081,
  PlasticAnalysis = 40082,
  CozzoneMethod = 40109,
  UnsymmetricSection = 40126,
  ConvertForces = 40113,
  ProjectForces = 40115,
  RambergOsgood = 40118,
  LoadCondition = 33331,
  ExportPropertiesXml = 40098,
  ExportPolygon = 40014,
  ImportIges = 40123,
  ExportIges = 40124,
  MoveVertexToLocation = 40084,
  MoveVertexToVertex = 40087,
  MirrorHorizontalAboutVertex = 40088,
  MirrorVerticalAboutVertex = 40089,
  Rename = 40090,
  SetMaterialContext = 40091,
  RotateAboutVertex = 40092,
  // Opens the picked shapes' dialogs for editing (context menu, double click).
  Edit = 40130,
  // Bound without any ribbon, menu or accelerator entry.
  RecomputeProperties = 32978,
  ToggleGrid = 32988,
  MoveToBack = 33064,
  AddPoint = 33134,
  UnlabelledCheck = 33139,
  RefreshPoints = 33145,
  RelativePoint = 33148,
  RubberZoomAlias = 33169,
  FullViewAlias = 33172,
  Rebuild = 33179,
  Blend = 33227,
  PropertiesOutOfDate = 33242,
  ClearPicks = 33295,
  UnpickLast = 33298,
  LocalMeshSize = 40010,
  ClearResultLocations = 40051,
};
}  // namespace SectionCommand
