// The profile dialogs opened for editing a part: its stored values go to
// the cells of their builder parameters by name.
#include <cwchar>

#include "lorimant/shapes/CFormedExtrudedDlg.h"

namespace {

// Puts value in the cell of parameter among cells; false when none has it.
bool fillByName(const std::vector<ProfileCell>& cells, std::vector<double>& values, const wchar_t* parameter,
                double value) {
  for (std::size_t i = 0; i < cells.size() && i < values.size(); ++i)
    if (std::wcscmp(cells[i].parameter, parameter) == 0) {
      values[i] = value;
      return true;
    }
  return false;
}

}  // namespace

void CFormedExtrudedDlg::openProfileForEdit(const ProfileEditValues& values) {
  std::vector<double> dimensions = m_dimensions;
  std::vector<double> trailing = m_trailing;
  for (const ProfileEditValues::Named& a : values.arguments)
    if (!fillByName(m_member.dimensions, dimensions, a.parameter, a.value))
      fillByName(m_member.trailing, trailing, a.parameter, a.value);
  OpenForEdit(values.name, dimensions, trailing, values.originPoint, values.directionPoint, values.insertion.x,
              values.insertion.y, values.rotation);
}
