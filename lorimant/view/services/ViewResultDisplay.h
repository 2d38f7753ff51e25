// How the section view shows a sub-section's results, as the analysis
// commands set it: the result kind drawn and the stress display.
#pragma once

class CSubSection;

class ViewResultDisplay {
 public:
  virtual ~ViewResultDisplay() = default;
  // Sets the result kind sub shows (0 none, 3 stress, 4 strain).
  virtual void setResultKind(CSubSection* sub, int kind) = 0;
  // True while sub's result kind is a contour (stress or strain).
  virtual bool stressDisplay(const CSubSection* sub) const = 0;
  // Switching the stress display off sets the kind to 0; on is the
  // analyses' business (they choose the kind).
  virtual void setStressDisplay(CSubSection* sub, bool on) = 0;
};
