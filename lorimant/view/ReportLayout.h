// The pages of a printed section report: the blocks it is made of (the
// property lists, the shape, profile and material tables), their heights in
// twips, and the one layout that gives both the page count and where each
// block prints.
#pragma once

#include <vector>

// What a report block prints.
enum ReportBlockKind : int {
  kReportNone = 0,
  kReportShapeTable = 1,
  kReportProfileTable = 2,
  kReportMaterialTable = 3,
  kReportPropertyLists = 5,
  kReportPlasticList = 6,
};

// One printable item of the report.
struct ReportBlock {
  int kind = kReportNone;
  // The block's height (the figure its kind is sized by) and the room it
  // takes on its page: at least the height, more where the table prints
  // more lines than its height counts.
  int height = 0;
  int span = 0;
  // The page and the distance below the page top (twips, >= 0) where the
  // block prints; -1 until laid out.
  int page = -1;
  int top = 0;
  // Set once the block was printed on its page.
  int printed = 0;
  // The shape, the profile's sub-section or the metal (not owned).
  void* object = nullptr;
  // A polygon table: the first boundary arc it lists and how many.
  int firstRow = 0;
  int rowCount = 0;
};

// Room kept free at the foot of every page for the footer.
inline constexpr int kReportFooterRoom = 1800;

// Lays the blocks out and returns the page count. Page 1 holds the picture
// alone; from page 2 each block goes on the current page when
// top + span + kReportFooterRoom <= pageHeight, else it starts the next page
// at firstTop (0, or the height of a title block at the page top). A block
// too tall for an empty page gets a page of its own. Without blocks the
// report is the picture page alone.
int LayOutReport(std::vector<ReportBlock>& blocks, int pageHeight, int firstTop);

// How many lines of rowCount fit in blocks of at most room twips when each
// block takes fixed twips besides line twips per line: the row counts of
// the blocks in order (one block of rowCount rows when they all fit, or
// when not even one line fits).
std::vector<int> SplitRows(int rowCount, int room, int fixed, int line);
