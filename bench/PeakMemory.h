// Peak heap use of a stretch of code: the suite replaces the global
// operator new and delete with counting ones (bench_memory.cpp), since the
// process's maximum resident size only ever grows.
#pragma once

#include <cstddef>

namespace PeakMemory {

// Starts a new stretch: the peak becomes the bytes allocated now.
void reset();
// The most bytes allocated at once since the last reset, less those
// allocated at the reset.
std::size_t peak();
// The bytes allocated now.
std::size_t current();
// Counts bytes taken (positive) or given back (negative) outside operator
// new, such as the blocks of the mesh record store.
void count(std::ptrdiff_t bytes);

}  // namespace PeakMemory
