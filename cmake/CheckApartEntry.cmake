# Run with cmake -P: checks lorimant_apart_entry on a few files written to
# SCRATCH_DIR: a file goes with the first entry of the list that it
# includes, directly or through a header, an entry of "|"-joined headers
# matches any of them, and a file of none has the empty entry; and that a
# header of the list that does not exist is named.

if(NOT DEFINED SCRATCH_DIR)
  message(FATAL_ERROR "CheckApartEntry.cmake needs -DSCRATCH_DIR=...")
endif()
set(PROJECT_SOURCE_DIR ${SCRATCH_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/FileIncludes.cmake)

file(REMOVE_RECURSE ${SCRATCH_DIR})
file(WRITE ${SCRATCH_DIR}/view/Redraw.h "#pragma once\n")
file(WRITE ${SCRATCH_DIR}/view/View.h "#pragma once\n#include \"view/Redraw.h\"\n")
file(WRITE ${SCRATCH_DIR}/view/Picks.h "#pragma once\n")
file(WRITE ${SCRATCH_DIR}/view/Adapters.cpp "#include \"View.h\"\n")
file(WRITE ${SCRATCH_DIR}/dialogs/Dialog.cpp "  #  include \"view/Picks.h\" // picks\n")
file(WRITE ${SCRATCH_DIR}/other/Plain.cpp "#include <vector>\n#include \"missing.h\"\n")

set(failures)
function(expect file entries expected)
  lorimant_apart_entry(${SCRATCH_DIR}/${file} "${entries}" entry)
  if(NOT entry STREQUAL expected)
    set(failures "${failures}\n  ${file} of [${entries}]: [${entry}], not [${expected}]" PARENT_SCOPE)
  endif()
endfunction()
# The file, the entries in order, the entry it goes with.
expect(view/Adapters.cpp "view/Redraw.h;view/View.h" view/Redraw.h)
expect(view/Adapters.cpp "view/View.h;view/Redraw.h" view/View.h)
expect(view/Adapters.cpp "view/Picks.h;view/Other.h|view/Redraw.h" "view/Other.h|view/Redraw.h")
expect(dialogs/Dialog.cpp "view/Redraw.h;view/View.h|view/Picks.h" "view/View.h|view/Picks.h")
expect(other/Plain.cpp "view/Redraw.h;view/View.h;view/Picks.h" "")
lorimant_missing_apart_headers("view/Redraw.h;view/Picks.h|view/Gone.h;other/Gone.h" missing)
if(NOT missing STREQUAL "view/Gone.h;other/Gone.h")
  string(APPEND failures "\n  missing headers: [${missing}], not [view/Gone.h;other/Gone.h]")
endif()
if(failures)
  message(FATAL_ERROR "Wrong answers:${failures}")
endif()
message(STATUS "Each file goes with the first entry it includes; missing headers are named")
