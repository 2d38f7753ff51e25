// What the automation methods ask of the section view beyond what a
// document asks of any view (ActiveSectionView): the undo and redo
// commands, mesh deletion, the consistency check of the display list and
// the drawing held while a macro builds a profile. The view gives it
// through an adapter (AutomationOfActive finds it for a document's active
// view); a document without a section view has none.
#pragma once

class ViewAutomation {
 public:
  virtual ~ViewAutomation() = default;
  // The view's Undo and Redo commands (each journals its line, "xscn.Undo"
  // or "xscn.Redo").
  virtual void OnUndo() = 0;
  virtual void OnRedo() = 0;
  // The view's Delete All Meshes command.
  virtual void DeleteMeshes() = 0;
  // The consistency check of the display list (throws on a fault).
  virtual void ValidateDisplayList() const = 0;
  // Holds the drawing while a profile is built: labels off, no rebuild
  // or redraw; returns the label mode it had.
  virtual int holdDrawing() = 0;
  // Draws again, with labelMode; redraws nothing itself.
  virtual void releaseDrawing(int labelMode) = 0;
};
