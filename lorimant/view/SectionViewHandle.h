// A section view held where only the name of its class is known: made by
// MakeSectionView, deleted through SectionViewDelete and used through the
// interfaces it implements, so that a file that holds or shows a view does
// not recompile when the view's class changes.
#pragma once

#include <memory>

class ActiveSectionView;
class CThickSectionView;
class CXSectionAnalysisDoc;
class SectionViewServices;
class ViewAutomation;
class ViewCommands;
class ViewWindow;

// Deletes a view where its class is known.
struct SectionViewDelete {
  void operator()(CThickSectionView* view) const;
};

using SectionViewPtr = std::unique_ptr<CThickSectionView, SectionViewDelete>;

// A view of doc with no window, as CThickSectionView::createFor makes it:
// sized width x height, initialised and made the document's active view.
// Throws std::logic_error "OpenGL display failure" when no off-screen
// context can be made.
SectionViewPtr MakeSectionView(CXSectionAnalysisDoc& doc, int width = 640, int height = 480);

// The view as its dialogs see it: the services it gives them.
SectionViewServices& ServicesOf(CThickSectionView& view);
// The view's commands: their updates, and each run through its handler.
ViewCommands& CommandsOf(CThickSectionView& view);
// The view as its window drives it.
ViewWindow& WindowOf(CThickSectionView& view);
// What the automation asks of the view.
ViewAutomation& AutomationOf(CThickSectionView& view);
// The view as its document holds it: its active view (null for null).
ActiveSectionView* ActiveViewOf(CThickSectionView* view);
// The services of a document's active view when it is a section view;
// null when it is none (no view, or another kind).
SectionViewServices* ServicesOfActive(ActiveSectionView* view);
// What the automation asks of a document's active view when it is a
// section view; null when it is none.
ViewAutomation* AutomationOfActive(ActiveSectionView* view);
