// The standard steel shape browser's rules ("Shape Database From The
// Database"): the sections of one shape family in one of the three steel
// shape databases (American, British, European), narrowed by a range of one
// tabulated property; the chosen section's dimensions go, in the model's
// length unit, into the profile dialog that opened the browser (which builds
// nothing until its own OK or Apply), and its tabulated properties fill the
// property grid. Every action opens the database afresh and closes it again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/DialogLogic.h"

class CDataExchange;
class CFormedExtrudedDlg;
class CSQLDatabase;

// One row of the property grid: its label and the tabulated value (none
// for an empty cell of the database).
struct ShapePropertyRow {
  CString label;
  std::optional<double> value;
};

// Typing on a closed sorted drop-down list: each key jumps to the next
// item that begins with what was typed, without regard to case. Keys typed
// within kPauseMs of each other make one prefix ("W1" after "W"); the same
// letter typed again steps on through the items that begin with it.
class ListTypeAhead {
 public:
  static constexpr long long kPauseMs = 1000;
  // The item to select after ch was typed at nowMs (a steady clock in ms)
  // on items with item current selected (-1 for none); -1 when no item
  // begins with what was typed (the selection stays).
  int Type(const std::vector<CString>& items, int current, wchar_t ch, long long nowMs);

 private:
  CString m_typed;
  long long m_lastMs = 0;
};

// What shows the browser's lists, range and grid (its window), told each
// time one of them changes.
class ShapeDatabaseDisplay {
 public:
  virtual void showSections() = 0;
  virtual void showRange() = 0;
  virtual void showGrid() = 0;

 protected:
  ~ShapeDatabaseDisplay() = default;
};

class CShapeDatabase : public DialogLogic {
 public:
  enum {
    IDD = 223,
    IDC_SECTION_LIST = 1208,
    IDC_PROPERTY_LIST = 1400,
    IDC_LOWER_BOUND = 1210,
    IDC_UPPER_BOUND = 324,
    IDC_PROPERTY_GRID = 1209,
    IDC_FILTER_SECTIONS = 1068,
  };
  // Family codes (the profile dialogs' shape types).
  enum { kTees = 11, kAngles = 12, kIShapes = 14, kChannels = 15 };
  // Database indices.
  enum { kAmerican = 0, kBritish = 1, kEuropean = 2 };
  static constexpr const wchar_t* kCaption = L"Shape Database From The Database";
  // The caption of the browser's message boxes.
  static constexpr const wchar_t* kMessageCaption = L"Steel Shapes Database";

  // The browser of family for owner (which receives the chosen section;
  // may be null) on the database of databaseIndex.
  CShapeDatabase(int family, CFormedExtrudedDlg* owner, int databaseIndex);
  virtual ~CShapeDatabase() = default;
  CShapeDatabase(const CShapeDatabase&) = delete;
  CShapeDatabase& operator=(const CShapeDatabase&) = delete;

  // The full path of the database of index (set by the program at start).
  static CString DatabasePath(int databaseIndex);
  // True when the database file of index is there (the profile dialogs
  // show the British and European buttons only then).
  static bool DatabaseFileExists(int databaseIndex);

  // Fills the section and property lists. Throws std::runtime_error with
  // "AISC Database file not found.", "BS4_1 Database file not found." or
  // "European Database file not found." when the file is missing (the
  // browser then does not open), and the database's error when it cannot
  // be read.
  void InitialiseLists();
  // A property entry was chosen: its column (the text before the first
  // "-") becomes the filter column and the range its smallest and largest
  // value over the family. A failure is shown and the range kept.
  void OnSelchangePropertyList(const CString& entry);
  // Refills the section list with the sections whose filter column lies in
  // the range (both ends included) and empties the grid; nothing without a
  // chosen property. A failure is shown.
  void OnFilterSections();
  // A section was chosen: its dimensions go into the owning dialog by
  // builder parameter, its label into the name, the dialog's controls are
  // refreshed, and the grid shows its tabulated properties. On a failure
  // (shown) the owning dialog is unchanged; false then.
  bool OnSelchangeSectionList(const CString& label);

  int family() const { return m_family; }
  int databaseIndex() const { return m_databaseIndex; }
  CFormedExtrudedDlg* owner() const { return m_owner; }
  // The section labels, in the order the database gave them.
  const std::vector<CString>& sections() const { return m_sections; }
  const std::vector<CString>& properties() const { return m_properties; }
  const std::vector<ShapePropertyRow>& grid() const { return m_grid; }
  // The database column of the chosen property; empty before one is chosen.
  const std::string& columnName() const { return m_columnName; }

  // Moves the range to and from its two edits: shown with the fewest
  // digits that give the same double back, so that a tabulated end stays
  // exact through the edit.
  void ExchangeRange(CDataExchange* pDX);
  void DoDataExchange(CDataExchange* pDX) override { ExchangeRange(pDX); }
  // What shows the lists, the range and the grid (null: nothing does).
  void setDisplay(ShapeDatabaseDisplay* display) { m_display = display; }

  // The filter range (the bound edits).
  double m_lower = 0.0;
  double m_upper = 0.0;

 private:
  // The display, when there is one, shows what changed.
  void showSections() const {
    if (m_display != nullptr) m_display->showSections();
  }
  void showRange() const {
    if (m_display != nullptr) m_display->showRange();
  }
  void showGrid() const {
    if (m_display != nullptr) m_display->showGrid();
  }
  struct Reading;
  void fillSections(CSQLDatabase& db);
  void fillProperties();
  std::pair<double, double> fetchRange(CSQLDatabase& db, const std::string& column) const;
  void filter(CSQLDatabase& db);
  Reading readSection(CSQLDatabase& db, const CString& label) const;
  std::vector<ShapePropertyRow> readGrid(CSQLDatabase& db, const Reading& reading) const;
  static void showError(const CString& text);

  int m_family;
  CFormedExtrudedDlg* m_owner;
  int m_databaseIndex;
  std::string m_columnName;
  std::vector<CString> m_sections;
  std::vector<CString> m_properties;
  std::vector<ShapePropertyRow> m_grid;
  ShapeDatabaseDisplay* m_display = nullptr;
};
