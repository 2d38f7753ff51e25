// The US standard steel shapes database: the table AISCShapes1 written from
// the AISC shapes CSV (one row per shape, keyed by AISC_Manual_Label, with
// the shape's Type and the dimensions and properties the shape browser
// reads). Used by the build's generator and by its tests; needs nothing but
// SQLite.
#pragma once

#include <string>
#include <vector>

// The numeric columns kept from the CSV, in table order (inches and their powers).
const std::vector<std::string>& AISCShapesColumns();

// Reads the CSV at csvPath (a header row naming at least AISC_Manual_Label,
// Type and every column of AISCShapesColumns, then one row per shape) and
// writes a new database at databasePath holding the table AISCShapes1:
// numbers as REAL, blank cells as NULL. Returns the number of rows written.
// Throws std::runtime_error naming the line and column of a cell that is no
// number, a row of the wrong width, a missing column or a repeated label;
// nothing is left at databasePath then.
int WriteAISCShapesDatabase(const std::string& csvPath, const std::string& databasePath);
