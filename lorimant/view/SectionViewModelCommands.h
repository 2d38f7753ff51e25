// The section view's model commands (Change Sign, Union, Rename, the vertex
// moves of the context menu and the transformation commands of the ribbon)
// as one group over the view's services.
#pragma once

#include "analysis/geometry/Point.h"
#include "lorimant/view/CommandServices.h"

enum class SectionDialogKind;
enum class TransformMode;

class ModelCommands {
 public:
  explicit ModelCommands(const CommandServices& services)
      : m_context(services.context),
        m_selection(services.selection),
        m_redraw(services.redraw),
        m_picks(services.picks),
        m_dialogs(services.dialogs) {}

  // Change Sign: each picked shape turns solid <-> hole, journalled with the
  // sub-section that holds it; change routine, picks cleared, rebuild.
  void changeSign();
  // Union of the current sub-section, under the wait cursor. Refused
  // ("Union Operation") while it holds a mesh or its solid shapes have
  // differing materials; "xscn.Union" is journalled only once it is made.
  void makeUnion();
  // Rename of the one picked shape: asks "Enter new name for shape"; an
  // empty name or one that a shape or sub-section of the model holds is
  // refused ("Rename Shape").
  void rename();
  // Move Object's Vertex to Location / to Match Vertex: the picked vertex's
  // shape is translated ("Pick Error" for a free point, "Move Shape" for a
  // shape that a mesh was made from).
  void moveVertexToLocation();
  void moveVertexToVertex();
  // Mirrors the picked shapes about the picked point: horizontally (axis
  // normal (1, 0): left and right change places) or vertically (normal
  // (0, 1)); then the full view.
  void mirrorAboutVertex(bool horizontally);
  // Rotate Object About Vertex: unless open, the rotate dialog with the
  // picked point as centre, angle and increment 0, on the picked shapes.
  void rotateAboutVertex();
  // The transformation commands of the ribbon: refused ("Transformations")
  // while the current sub-section holds a union; "root" made sure of; the
  // dialog of kind (Rotate, Mirror, Translate), unless open, set to mode
  // (a copy named by nameGen), registered and shown. direction is the
  // mirror axis's.
  void transform(SectionDialogKind kind, TransformMode mode, Point<double> direction = Point<double>());

 private:
  ViewContext& m_context;
  ViewSelection& m_selection;
  ViewRedraw& m_redraw;
  ViewPicks& m_picks;
  ViewCommandDialogs& m_dialogs;
};
