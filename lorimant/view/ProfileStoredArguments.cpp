// The stored construction arguments of the nine profile kinds.
#include "lorimant/view/ProfileStoredArguments.h"

#include <cwchar>
#include <map>

namespace {

// Shared by the formed C and the formed Z.
const std::vector<const wchar_t*> kFormedChannel = {L"webLength",  L"upperFlangeLength", L"thickness",   L"upperRadius",
                                                    L"upperAngle", L"lowerFlangeLength", L"lowerRadius", L"lowerAngle",
                                                    kStoredOrigin, kStoredDirection};

// Built once, on the first call, as a function-local static, so the map and its vectors live for
// the rest of the program; that is what lets ProfileStoredArguments hand out pointers into them.
// Kinds 17 and 18 each hold a copy of kFormedChannel, so the formed C and Z find every name at the
// same position.
const std::map<int, std::vector<const wchar_t*>>& storedByKind() {
  static const std::map<int, std::vector<const wchar_t*>> table = {
      {11,
       {L"webLength", L"webThickness", L"rightFlangeLength", L"leftFlangeThickness", L"totalFlangeLength",
        L"rightFlangeThickness", L"leftFilletRadius", L"rightFilletRadius", L"flangeAngle", kStoredOrigin,
        kStoredDirection, L"toeRadius"}},
      {12,
       {L"webLength", L"webThickness", L"flangeLength", L"flangeThickness", L"filletRadius", L"flangeAngle",
        kStoredOrigin, kStoredDirection, L"toeRadius"}},
      {13, {L"webLength", L"flangeLength", L"thickness", L"radius", L"flangeAngle", kStoredOrigin, kStoredDirection}},
      {14,
       {L"webLength",
        L"webThickness",
        L"lowerLeftFlangeLength",
        L"lowerRightFlangeThickness",
        L"lowerFlangeLength",
        L"lowerLeftFlangeThickness",
        L"lowerRightFilletRadius",
        L"lowerLeftFilletRadius",
        L"lowerAngle",
        L"upperLeftFlangeLength",
        L"upperRightFlangeThickness",
        L"upperFlangeLength",
        L"upperLeftFlangeThickness",
        L"upperRightFilletRadius",
        L"upperLeftFilletRadius",
        L"upperAngle",
        kStoredOrigin,
        kStoredDirection,
        L"toeRadius",
        L"flangeRadius"}},
      {15,
       {L"webLength", L"webThickness", L"lowerFlangeLength", L"lowerRightFlangeThickness", L"lowerRightFilletRadius",
        L"lowerAngle", L"upperFlangeLength", L"upperRightFlangeThickness", L"upperRightFilletRadius", L"upperAngle",
        kStoredOrigin, kStoredDirection, L"toeRadius", L"flangeSlope"}},
      {16,
       {L"webLength", L"webThickness", L"lowerFlangeLength", L"lowerLeftFlangeThickness", L"lowerLeftFilletRadius",
        L"lowerAngle", L"upperFlangeLength", L"upperRightFlangeThickness", L"upperRightFilletRadius", L"upperAngle",
        kStoredOrigin, kStoredDirection, L"toeRadius"}},
      {17, kFormedChannel},
      {18, kFormedChannel},
      {19,
       {L"webLength", L"webThickness", L"lowerFlangeLength", L"lowerFlangeThickness", L"lowerFilletRadius",
        L"lowerAngle", L"upperLeftFlangeLength", L"upperRightFlangeThickness", L"upperFlangeLength",
        L"upperLeftFlangeThickness", L"upperRightFilletRadius", L"upperLeftFilletRadius", L"upperAngle", kStoredOrigin,
        kStoredDirection, L"toeRadius"}},
  };
  return table;
}

}  // namespace

// One lookup in the static map; kind 13 gives its seven names, and any kind outside 11 to 19, such
// as 10 or 20, gives null.
const std::vector<const wchar_t*>* ProfileStoredArguments(int kind) {
  const auto it = storedByKind().find(kind);
  return it != storedByKind().end() ? &it->second : nullptr;
}

// parameter goes to wcscmp unchecked, so it must point to a terminated wide string; null is not
// allowed.
bool IsStoredPointIndex(const wchar_t* parameter) {
  return std::wcscmp(parameter, kStoredOrigin) == 0 || std::wcscmp(parameter, kStoredDirection) == 0;
}

// A linear search by text, giving the index into the stored values. Kind 12 gives 6 for
// kStoredOrigin and 7 for kStoredDirection; kind 17 gives 2 for L"thickness". An unknown kind
// gives -1 before any comparison.
int ProfileStoredPosition(int kind, const wchar_t* parameter) {
  const std::vector<const wchar_t*>* names = ProfileStoredArguments(kind);
  if (names == nullptr) return -1;
  for (std::size_t i = 0; i < names->size(); ++i)
    if (std::wcscmp((*names)[i], parameter) == 0) return static_cast<int>(i);
  // A name the kind does not store also ends here, even one stored under another kind, such as
  // toeRadius asked of kind 17.
  return -1;
}
