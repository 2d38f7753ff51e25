// The section view's services that its dialogs use, as one object: what a
// dialog is made with and holds (the view implements every one). A
// function that needs a single service takes that service alone.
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
