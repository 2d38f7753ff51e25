# Run with cmake -P: runs COMMAND (a ;-list) unless it passed before on the
# very same inputs, so that a check of the build's tooling costs its time
# once per change of what it reads, not on every test run. The inputs are
# the files under SOURCE_DIR that match the ;-list GLOBS (paths relative to
# SOURCE_DIR; a build folder inside it is left out), by name and content;
# EXTRA names further files by their full paths (the build's cache); a
# pass leaves their digest in STAMP. An unchanged digest prints
# "unchanged since its last pass", which the entry's SKIP_REGULAR_EXPRESSION
# reports as skipped.

foreach(var SOURCE_DIR STAMP GLOBS COMMAND)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunOnceForInputs.cmake needs -D${var}=...")
  endif()
endforeach()

set(patterns)
foreach(glob IN LISTS GLOBS)
  list(APPEND patterns "${SOURCE_DIR}/${glob}")
endforeach()
file(GLOB_RECURSE inputs LIST_DIRECTORIES false ${patterns})
list(FILTER inputs EXCLUDE REGEX "^${SOURCE_DIR}/build/")
list(SORT inputs)
list(APPEND inputs ${EXTRA})
set(digests "")
foreach(f IN LISTS inputs)
  set(one missing)
  if(EXISTS "${f}")
    file(SHA256 "${f}" one)
  endif()
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${f}")
  string(APPEND digests "${name} ${one}\n")
endforeach()
string(SHA256 digest "${digests}")

if(EXISTS "${STAMP}")
  file(READ "${STAMP}" last)
  if(last STREQUAL digest)
    message("unchanged since its last pass: ${COMMAND}")
    return()
  endif()
endif()

file(REMOVE "${STAMP}")
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "failed (${result}): ${COMMAND}")
endif()
file(WRITE "${STAMP}" "${digest}")
