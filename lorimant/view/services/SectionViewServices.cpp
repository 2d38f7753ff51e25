// The joined services seen through each single one.
#include "lorimant/view/services/SectionViewServices.h"

#include "lorimant/view/services/ServiceParts.h"

// Each of these functions returns services itself through an implicit derived-to-base conversion,
// not a copy, so the reference stays valid only as long as services does.
ViewContext& ContextOf(SectionViewServices& services) { return services; }
ViewPicking& PickingOf(SectionViewServices& services) { return services; }
ViewRedraw& RedrawOf(SectionViewServices& services) { return services; }
ViewResults& ResultsOf(SectionViewServices& services) { return services; }
ViewSelection& SelectionOf(SectionViewServices& services) { return services; }
