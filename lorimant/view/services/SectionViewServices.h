// The section view's services that its dialogs use, as one object (the
// view's adapter gives every one, SectionViewAdapters.cpp): what the dialog
// factory's makers are given.
// A dialog takes from it and holds the services it calls, and a file
// includes the single service headers it uses, so that a change to one
// service recompiles only the files that use it.
#pragma once

#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicking.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewResults.h"
#include "lorimant/view/services/ViewSelection.h"

class SectionViewServices : public ViewContext,
                            public ViewRedraw,
                            public ViewSelection,
                            public ViewPicking,
                            public ViewResults {};
