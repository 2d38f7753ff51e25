// Sizers the analysis dialogs lay their cells out with.
#pragma once

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/window.h>

// A group box titled title holding inside, border pixels around it.
inline wxSizer* TitledGroup(wxWindow* parent, const char* title, wxSizer* inside, int border = 2) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
  group->Add(inside, 1, wxEXPAND | wxALL, border);
  return group;
}

// A grid of label, value and unit columns whose value column grows; rowGap
// pixels between rows.
inline wxFlexGridSizer* ThreeColumnGrid(int rowGap) {
  auto* grid = new wxFlexGridSizer(3, wxSize(6, rowGap));
  grid->AddGrowableCol(1);
  return grid;
}
