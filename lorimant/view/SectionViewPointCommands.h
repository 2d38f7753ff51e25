// The section view's construction-point commands (Keyin Location, Add Pts
// Between, Pt At Distance, Pts At Radius, Delete Pts) and the measurements
// of picked points shown as status texts, as one group over the view's
// services.
#pragma once

#include "lorimant/view/CommandServices.h"

class CSubSection;

class PointCommands {
 public:
  explicit PointCommands(const CommandServices& services) : m_services(services) {}

  // Keyin Location: asks for a point and adds it to the current
  // sub-section; then, OK or not, picks cleared, change routine (only when
  // a point was added), rebuild and the full view.
  void keyinLocation();
  // Add Pts Between: asks "How many points?" (1 to 10000, truncated) and
  // spaces that many points evenly between the two picked points.
  void addPointsBetween();
  // Pt At Distance: asks "Distance From First Point Along Vector" and adds
  // the point at that distance from the first picked point towards the
  // second (at the first point when the two coincide).
  void pointAtDistance();
  // Pts At Radius: points on a circle around the picked point; a whole
  // turn spreads them (end - start) / n apart, any other arc
  // (end - start) / (n - 1) so that both ends get one.
  void pointsAtRadius();
  // Delete Pts: every construction point of the current sub-section goes.
  void deletePoints();
  // Measurements of the picked points, shown as status texts.
  void distance2Points();
  void deltas2Points();
  void angle2Points();
  // The angle at the second of three picked points, 0 to 180 degrees;
  // false (nothing shown) for fewer than three.
  bool angle3Points();

 private:
  // Adds a construction point to sub and journals "xscn.AddPoint".
  void addJournalledPoint(CSubSection* sub, double x, double y);

  CommandServices m_services;
};
