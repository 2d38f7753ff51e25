// The layout of a printed section report.
#include "lorimant/view/ReportLayout.h"

#include <algorithm>

int LayOutReport(std::vector<ReportBlock>& blocks, int pageHeight, int firstTop) {
  int page = 1;
  int top = firstTop;
  bool pageEmpty = true;
  for (ReportBlock& b : blocks) {
    const bool fits = top + b.span + kReportFooterRoom <= pageHeight;
    // page is 1 only for the first block, which is pushed to page 2 so that page 1 keeps the
    // picture. The pageEmpty test keeps a block too tall for any page on a fresh page rather than
    // skipping pages.
    if (page == 1 || (!fits && !pageEmpty)) {
      ++page;
      top = firstTop;
      pageEmpty = true;
    }
    b.page = page;
    b.top = top;
    b.printed = 0;
    top += b.span;
    pageEmpty = false;
  }
  return page;
}

std::vector<int> SplitRows(int rowCount, int room, int fixed, int line) {
  const int perBlock = line > 0 ? (room - fixed) / line : rowCount;
  if (perBlock <= 0 || rowCount <= perBlock) return {rowCount};
  std::vector<int> parts;
  for (int left = rowCount; left > 0; left -= perBlock) parts.push_back(std::min(left, perBlock));
  return parts;
}
