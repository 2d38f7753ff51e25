# Run with cmake -P: fails when a batch that the build in BUILD_DIR compiles
# as one unit holds files of different entries of HEADERS (the entries of
# LORIMANT_UNITY_APART, separated by commas; a file's entry is the first it
# includes, or none): a change to a header would then recompile files that
# neither include it nor go with an entry listed before it. Only the
# batches the build compiles count (its build.ninja names them): a folder
# of batches may still hold files of batches it no longer makes.

foreach(var SOURCE_DIR BUILD_DIR HEADERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckApartBatches.cmake needs -D${var}=...")
  endif()
endforeach()
set(PROJECT_SOURCE_DIR ${SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/FileIncludes.cmake)
string(REPLACE "," ";" headers "${HEADERS}")

if(NOT EXISTS ${BUILD_DIR}/build.ninja)
  message(FATAL_ERROR "No build.ninja in ${BUILD_DIR}")
endif()
file(STRINGS ${BUILD_DIR}/build.ninja rules REGEX "^build [^ ]*/Unity/unity_[^ ]*\\.cxx\\.o:")
set(mixed)
set(count 0)
foreach(rule ${rules})
  string(REGEX REPLACE "^build ([^ ]*/Unity/unity_[^ ]*\\.cxx)\\.o:.*" "\\1" batch "${rule}")
  file(STRINGS ${BUILD_DIR}/${batch} lines REGEX "^#include \"")
  set(seen)
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" source "${line}")
    lorimant_apart_entry(${source} "${headers}" entry)
    list(APPEND seen "[${entry}]")
  endforeach()
  list(REMOVE_DUPLICATES seen)
  list(LENGTH seen kinds)
  if(kinds GREATER 1)
    string(APPEND mixed "\n  ${batch}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "The build in ${BUILD_DIR} compiles no batches")
endif()
if(mixed)
  message(FATAL_ERROR "Batches that mix files of different entries of ${HEADERS}:${mixed}")
endif()
message(STATUS "${count} batches, none mixing files of different entries of ${HEADERS}")
