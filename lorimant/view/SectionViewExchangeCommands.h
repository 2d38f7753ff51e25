// The section view's exchange commands (the polygon and IGES exports, the
// IGES import, the XML export of the section properties, and the creation,
// connection and display of the material database) as one group over the
// view's services.
#pragma once

#include "lorimant/view/CommandServices.h"

class ExchangeCommands {
 public:
  explicit ExchangeCommands(const CommandServices& services)
      : m_context(services.context), m_redraw(services.redraw), m_picks(services.picks) {}

  // Export Shapes as Polygon: the current sub-section's properties
  // recomputed, a text file asked for and written (WritePolygonExport);
  // "Unable to write <path>" ("Export Shapes as Polygon") when it cannot be.
  void exportPolygon();
  // Import IGES: under the wait cursor, an IGES file asked for and read
  // into the current sub-section; journals "xscn.ReadIGES "path"" and runs
  // the change routine. A reader failure is shown ("IGES Error") and
  // nothing is journalled. Then rebuild, redraw and the full view.
  void importIges();
  // Export IGES: a file asked for (an existing one only after Yes to
  // "<path> already exists..."), written beside it and moved into its place
  // once complete, so a failed write leaves the old file whole; journals
  // "xscn.WriteIGES "path"" after success; failures shown ("IGES Error").
  void exportIges();
  // Export Section Properties as XML: properties recomputed, a file and a
  // set name asked for, the XML export written (no journal line).
  void writeSectionProperties();
  // Create New Database: a folder asked for; its "Quenholt.sqldb" (after
  // Yes to replace one) made with its tables, controls and the two default
  // metals; then "xscn.CreateDatabase" and one "xscn.AddMaterialDef" per
  // metal journalled and the model's database path set.
  void createDatabase();
  // Connect To Existing Database: a database file asked for and proved by
  // connecting; then "xscn.ConnectDatabase" journalled and the path set. A
  // folder or unreadable path ("Invalid SQLite Database") or a file that is
  // no database ("Not a valid SQLite database") clears the path, no line.
  void connectDatabase();
  // Show Path To Database: the model's database path in a box.
  void showDatabasePath();

 private:
  ViewContext& m_context;
  ViewRedraw& m_redraw;
  ViewPicks& m_picks;
};
