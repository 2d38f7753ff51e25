// Whether a result of a sub-section may be given: one rule for every
// result. The sub-section keeps, with each result, the revision of the
// section it was computed from (CSubSection::revision); a result never
// computed, or computed from another revision, is no result of the section
// as it is, and is refused with a text that names what to run.
#pragma once

#include <memory>

#include "platform/core/CString.h"

class CLoadCondition;
class CSubSection;

enum class ResultKind {
  SectionProperties,  // geometric and elastic properties
  PlasticProperties,  // the plastic properties, computed with them over the mesh
  Cozzone,            // the Cozzone solutions' fb, moment, shear factor and Q
  LoadCondition,      // what a bending analysis computed for a load condition
};

// Empty when the result of that kind of sub (for LoadCondition: of lc, the
// applied one when lc is null) is current; otherwise why it is not, naming
// the macro method that computes it: never computed, or computed before the
// section last changed.
CString ResultRefusal(const CSubSection& sub, ResultKind kind, std::shared_ptr<CLoadCondition> lc = nullptr);

// The macro method whose run made the results of a section-forces record of
// that analysis kind (4 and 5 elastic, 6 plastic, 7 Cozzone) of sub.
const wchar_t* AnalysisMethodOf(const CSubSection& sub, int kind);
