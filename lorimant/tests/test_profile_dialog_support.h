// A profile dialog on a real document and section view, its window held
// in memory.
#pragma once

#include <memory>
#include <vector>

#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "lorimant/shapes/ProfileDialogTable.h"
#include "test_basic_shape_dialog_support.h"

namespace basic_shape_test {

class ProfileShapeTest : public BasicShapeTest {
 protected:
  // A profile dialog of kind shown in a memory window, parent "root".
  std::unique_ptr<CFormedExtrudedDlg> openProfile(int kind) {
    using D = CFormedExtrudedDlg;
    auto dialog = std::make_unique<D>(*ProfileMemberOf(kind), services());
    std::vector<int> ids = dialog->inputCells();
    ids.insert(ids.end(), {D::IDC_NAME, D::IDC_UNITS});
    give(*dialog, ids, {D::IDC_ORIGIN, D::IDC_DIRECTION});
    dialog->setParentName(L"root");
    dialog->show();
    return dialog;
  }
};

}  // namespace basic_shape_test
