// The section properties of a sub-section by automation value identifier
// (tagSectionAnalysisValue): what GetValue reports, and what the result
// pane, the property sheet and the XML export read, so that all agree.
#pragma once

#include <optional>

#include "platform/core/CString.h"

class CSubSection;

// The value of valueId for sub as the sub-section keeps it now (nothing is
// computed); empty for an identifier that is no section property (the
// plastic neutral-axis values of a load condition, unknown identifiers).
std::optional<double> SectionPropertyValue(const CSubSection& sub, int valueId);

// For an identifier that the type library names but that gives no value
// (12, 13, 26, 27, 28, 32, 33, 62, 63): what GetValue says of it, naming the
// value to read instead where there is one. Null for any other identifier.
const wchar_t* ValuelessPropertyNote(int valueId);

// True for the identifiers of the plastic properties (shape factors,
// plastic moduli, capacities, yield moments, plastic hinges).
bool IsPlasticPropertyId(int valueId);

// True for the plastic identifiers computed only for a section of one
// material: Z, the shape factors, the yield moments and their extremes.
bool NeedsOneMaterial(int valueId);

// Why the value of valueId cannot be given for sub now, as a text that
// names the computation to run or what is missing: the properties were
// never computed or are out of date; for a plastic value also no mesh, a
// material without usable yield strengths (named), several materials, a
// shape without material, or a mesh too coarse for them. Empty when the
// value is up to date, and for an identifier that is no section property.
CString SectionPropertyRefusal(const CSubSection& sub, int valueId);

// The first material of sub's solid shapes without usable yield
// strengths, named with the strengths it lacks (CMetal::missingYieldText)
// and what plastic work needs; empty when every material has them.
CString MissingYieldsText(const CSubSection& sub);

// Why the plastic values of sub were not computed (as above); empty when
// they were.
CString PlasticPropertiesRefusal(const CSubSection& sub);
