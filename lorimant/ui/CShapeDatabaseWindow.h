// The standard steel shape browser's window ("Shape Database From The
// Database"): the sorted section list, the property list with the range
// edits and "Filter Sections", and a property grid of the chosen section's
// tabulated values, over the rules of CShapeDatabase that it holds. Run
// modally by the profile dialogs' standard-shape buttons.
#pragma once

#include "lorimant/shapes/CShapeDatabase.h"
#include "lorimant/ui/AttachedWindow.h"

class wxChoice;
class wxKeyEvent;
class wxPropertyGridManager;

class CShapeDatabaseWindow : public HeldRulesWindow<CShapeDatabase>, private ShapeDatabaseDisplay {
 public:
  // The least width of the grid's names column and the description area's height in text rows.
  static constexpr int kNameColumnWidth = 300;
  static constexpr int kDescriptionRows = 3;

  // The browser of family for owner on the database of databaseIndex.
  CShapeDatabaseWindow(int family, CFormedExtrudedDlg* owner, int databaseIndex, wxWindow* parent);
  // The rules show nothing more.
  ~CShapeDatabaseWindow() override;

  wxChoice* sectionList() const { return m_sections; }
  wxChoice* propertyList() const { return m_properties; }
  wxPropertyGridManager* propertyGrid() const { return m_grid; }

 protected:
  void CreateControls() override;
  // Fills the lists; a missing or unreadable database is shown and ends
  // the browser before it opens.
  BOOL OnInitDialog() override;

 private:
  void showSections() override;
  void showRange() override;
  void showGrid() override;
  wxSizer* makeFilterGroup();
  void bindEvents();
  // A printable key while the section list has the focus: the list jumps
  // to the name typed (ListTypeAhead); true when the key was taken.
  bool typeAhead(const wxKeyEvent& event);

  ListTypeAhead m_typeAhead;

  wxChoice* m_sections = nullptr;
  wxChoice* m_properties = nullptr;
  wxPropertyGridManager* m_grid = nullptr;
};

// Runs the browser of the owning profile dialog's family modally on the
// database of databaseIndex (a standard-shape button's click).
void RunShapeDatabase(CFormedExtrudedDlg& owner, int databaseIndex, wxWindow* parent);

class CQHTDialogEx;
// Makes the standard-shape buttons of a profile dialog's window open the
// browser (the dialog's fields read first, so nothing typed is lost); the
// British and European buttons are hidden while their database file is
// missing.
void BindStandardShapeButtons(CQHTDialogEx& window);
