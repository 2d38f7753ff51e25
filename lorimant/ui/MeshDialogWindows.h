// The modal windows of the mesh parameters ("2D Meshing") and the local
// size control ("Apply Local Control"), and the plain functions through
// which a command asks for their values.
#pragma once

#include "lorimant/shapes/CLocalControlDlg.h"
#include "lorimant/shapes/CShapeAnalysisMeshDlg.h"
#include "lorimant/ui/AttachedWindow.h"
#include "lorimant/view/ViewPrompts.h"

class CShapeAnalysisMeshDlgWindow : public HeldRulesWindow<CShapeAnalysisMeshDlg> {
 public:
  explicit CShapeAnalysisMeshDlgWindow(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
  // Shows the members with the last value hidden and the element type selected.
  BOOL OnInitDialog() override;
  // Reads the values; more than 4000 nodes are refused and the dialog stays open.
  void OnOK() override;
};

class CLocalControlDlgWindow : public HeldRulesWindow<CLocalControlDlg> {
 public:
  explicit CLocalControlDlgWindow(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
};

// What the mesh dialog gives its command: MeshParameters (ViewPrompts.h).

// Runs the mesh dialog over parent (may be null); true with the values in
// parameters after "Create Mesh", false (parameters untouched) on Cancel.
bool RunMeshDialog(wxWindow* parent, MeshParameters& parameters);
// Runs the local size control dialog; true with the element size and the
// radius after OK, false (both untouched) on Cancel.
bool RunLocalControlDialog(wxWindow* parent, double& size, double& radius);
