// Display record types of the section view: what its records show, as
// its files and the tests that read its display list name them.
#pragma once

namespace SectionRecord {
constexpr unsigned kDot = 4;
constexpr unsigned kShape = 32;
constexpr unsigned kGridX = 0x400000;
constexpr unsigned kGridY = 0x800000;
constexpr unsigned kMesh = 0x40000000u | 0x20000000u;
constexpr int kShapeKind = 1;
}  // namespace SectionRecord
