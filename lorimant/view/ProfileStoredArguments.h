// The construction arguments a profile's sub-section keeps, as the profile
// builders store them: for each profile kind the builder parameter that
// each stored value belongs to, in stored order. The stored order is not
// always the builder's argument order (the T, the I-beam and the J store
// left and right thicknesses and radii the other way round; the formed
// profiles store the thickness after the first flange length), so an
// editor reads the values by name.
#pragma once

#include <vector>

// The parameter names of the two point indices among the stored values.
inline constexpr const wchar_t* kStoredOrigin = L"iorig";
inline constexpr const wchar_t* kStoredDirection = L"iDirection";

// True for the names of the two point indices (compared by text: a
// literal's address differs between libraries).
bool IsStoredPointIndex(const wchar_t* parameter);

// The stored parameter names of profile kind (11 to 19), in stored order;
// null for any other kind.
const std::vector<const wchar_t*>* ProfileStoredArguments(int kind);

// The position of parameter among the stored names of kind; -1 when the
// kind stores no such value.
int ProfileStoredPosition(int kind, const wchar_t* parameter);
