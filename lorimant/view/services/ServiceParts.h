// The single services of the joined SectionViewServices, for a file that
// holds the joined set by its name alone: a dialog made from it keeps the
// services it calls, and neither that dialog's files nor the factory that
// makes it recompile when a service they do not call changes.
#pragma once

class SectionViewServices;
class ViewContext;
class ViewPicking;
class ViewRedraw;
class ViewResults;
class ViewSelection;

// Each service of services (the same object, seen through one interface).
ViewContext& ContextOf(SectionViewServices& services);
ViewPicking& PickingOf(SectionViewServices& services);
ViewRedraw& RedrawOf(SectionViewServices& services);
ViewResults& ResultsOf(SectionViewServices& services);
ViewSelection& SelectionOf(SectionViewServices& services);
