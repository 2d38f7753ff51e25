// The section view's mesh and weld commands (Mesh Selected, Move Child
// Meshes To Root Section, the local size control, Create Weld, Delete
// Welds, Execute Welds) as one group over the view's services.
#pragma once

#include <functional>

#include "analysis/geometry/Point.h"
#include "lorimant/view/CommandServices.h"

class MeshCommands {
 public:
  explicit MeshCommands(const CommandServices& services) : m_services(services) {}

  // Mesh Selected: the mesh parameters asked under the wait cursor; on OK
  // each picked shape is meshed ("xscn.MeshShape"), or a profile piece's
  // sub-section once ("xscn.MeshSubSection"); a hole or a shape without a
  // material stops the walk ("Meshing"). OK or not: rebuild, and the change
  // routine when something was meshed. No current sub-section throws
  // "current subsection does not exist"; a failure of the meshing shows
  // captioned "Mesh Creation Failure".
  void meshSelected();
  // Move Child Meshes To Root Section, journalled.
  void moveChildMeshes();
  // Local size control: asks the element size and the radius; each picked
  // point, in pick order, adds a control for its shape to the model and is
  // journalled; a free point ends the command ("Local Size Control
  // Failure"), a size or radius that is not positive is refused.
  void localSizeControl();
  // Create Weld: explains the box in the status bar, asks for the user's
  // attention and starts the box loop; the box then goes to createWeldIn.
  void createWeld();
  // The end of Create Weld on the box of corners a and b: the status
  // cleared; nothing for a diagonal below 1e-4; else a weld of the current
  // sub-section, journalled "xscn.CreateWeld", or "The weld rectangle must
  // contain only border elements of two meshes" ("Weld Construction").
  void createWeldIn(const Point<double>& a, const Point<double>& b);
  // Delete Welds and Execute Welds of the current sub-section, journalled;
  // a failure shows captioned "Computation Error" and the view is rebuilt.
  void deleteWelds();
  void executeWelds();

 private:
  // Runs change on the model, then rebuilds, journals line and runs the
  // change routine; a std::exception is shown ("Computation Error") and
  // the view rebuilt, with no line.
  void changeJournalled(const std::function<void()>& change, const wchar_t* line);

  CommandServices m_services;
};
