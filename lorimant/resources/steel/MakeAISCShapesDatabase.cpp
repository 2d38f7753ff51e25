// Build step: writes the US steel shapes database from the AISC shapes CSV.
// usage: MakeAISCShapesDatabase CSV DATABASE
#include <cstdio>
#include <exception>
#include <string>

#include "lorimant/shapes/AISCShapesTable.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CSV DATABASE\n", argv[0]);
    return 2;
  }
  try {
    // Written beside the target and renamed at the end, so that a failed
    // run never leaves a partial database where the program looks.
    const std::string part = std::string(argv[2]) + ".part";
    WriteAISCShapesDatabase(argv[1], part);
    if (std::rename(part.c_str(), argv[2]) != 0) {
      std::fprintf(stderr, "cannot rename %s to %s\n", part.c_str(), argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
