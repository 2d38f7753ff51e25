// The section view's private state, which only the view's own files
// include: a change to it recompiles those files and nothing that merely
// uses the view.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/SectionReport.h"

struct CThickSectionView::Internals {
  // ---- picking and transformation state ----
  int pickMode = 1;      // 1 shapes, 2 and 3 result requests
  BYTE elementPick = 0;  // tested before the node value pick
  BYTE nodeValuePick = 0;
  int stationDisplay = 0;     // while set clicks pick nothing
  double stationValue = 0.0;  // what page 1 prints while the station display is on
  BYTE rebuildAfterTransform = 1;
  Point<double> lastPickPoint;
  void* lastPickedObject = nullptr;
  ModelessDialog* shapeSelectionDialog = nullptr;
  ModelessDialog* unrestrainedDialog = nullptr;
  ModelessDialog* plasticDialog = nullptr;
  std::vector<ModelessDialog*> pointDialogs;  // the point-taking dialogs

  // ---- view state ----
  int redrawEnabled = 1;
  int modelessCreated = 0;
  ModelessDialog* basicShapeDialog = nullptr;
  ModelessDialog* rotateDialog = nullptr;
  ModelessDialog* mirrorDialog = nullptr;
  ModelessDialog* translateDialog = nullptr;
  ModelessDialog* pointSetDialog = nullptr;
  ModelessDialog* relativePointDialog = nullptr;
  ModelessDialog* pendingProfileDialog = nullptr;
  ModelessDialog* bendingDialog = nullptr;
  int meshDisplay = 1;
  int nodeIds = 0;
  int elementIds = 0;
  int labelMode = 0;
  int positionPoints = 0;
  int gridShown = 0;
  int gridPriority = 1;
  GLuint gridXList = 0;
  GLuint gridYList = 0;
  int hold = 0;  // a double click holds picking off until its timer ends
  int displayKind = 0;
  CString status;
  GLUtesselator* tess = nullptr;
  int unlabelledCheck = 0;
  CString viewName;
  LightProperties gridMaterial{0.6f, 0.6f, 0.6f};

  // ---- picking ----
  std::array<GLuint, 512> labelHits{};  // the hits of the last label pick pass

  // ---- the dialogs the view owns (made by the factory on first use) ----
  const SectionDialogFactory* dialogFactory = nullptr;
  std::unique_ptr<SectionDialog> basicShapeOwned;
  std::unique_ptr<SectionDialog> rotateOwned;
  std::unique_ptr<SectionDialog> mirrorOwned;
  std::unique_ptr<SectionDialog> translateOwned;
  std::unique_ptr<SectionDialog> pointSetOwned;
  std::unique_ptr<SectionDialog> profileOwned;
  std::unique_ptr<SectionDialog> relativePointOwned;
  std::unique_ptr<SectionDialog> bendingOwned;
  std::unique_ptr<SectionDialog> plasticOwned;
  std::map<SectionDialogKind, std::unique_ptr<SectionDialog>> calculatorsOwned;
  std::function<void()> editEntry;  // what a double click and Edit run

  // ---- printing ----
  std::unique_ptr<SectionReport> report;  // the print job's calls go here
  bool printing = false;
  // While the report's picture is drawn: only that picture carries the
  // title overlay, never the view on the screen.
  bool capturingReport = false;

  // ---- hover tooltip ----
  bool tooltipShown = false;
  CStringA tooltipText;
  Point<double> tooltipPoint;
  // What the tooltip was taken from: the model, the records' build and the
  // object it names with that object's kind of record.
  const CXSectionAnalysis* tooltipModel = nullptr;
  int tooltipBuild = 0;
  const void* tooltipObject = nullptr;
  bool tooltipOnDot = false;

  std::unique_ptr<CViewHost> ownHost;       // the windowless host of createFor
  CXSectionAnalysis* listsModel = nullptr;  // the model the records were built from
  bool boxOverlayShown = false;
  Point<double> boxOverlayLo, boxOverlayHi;

  // ---- drawing on demand ----
  bool pictureStale = true;  // the buffer does not show the scene as it is
  bool listsStale = true;    // the records do not show the model as it is
  bool drawing = false;      // inside renderPixels: no paint is asked for
  int drawnWidth = 0;        // the buffer size of the last picture
  int drawnHeight = 0;
  int renderCount = 0;
  int rebuildCount = 0;
  LabelLayout labelLayout;  // the texts of the picture being drawn
};
