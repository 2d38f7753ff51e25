# Run with cmake -P: configures the default configuration (Release, tests
# on) from SOURCE_DIR into SCRATCH_DIR and fails unless every batch of test
# files it would compile is also a batch of the build in BUILD_DIR, which the
# test run has just compiled. Only the test executables' batches count: the
# libraries' files are the same in every configuration with tests.

foreach(var SOURCE_DIR BUILD_DIR SCRATCH_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckTestBatches.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH_DIR} -G Ninja
          -DCMAKE_BUILD_TYPE=Release -DLORIMANT_TESTS=ON
  RESULT_VARIABLE configured OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "The default configuration does not configure:\n${log}")
endif()

# The batches of the test executables under dir, one entry per batch: its
# folder below dir and the sorted list of the files it includes.
function(test_batches dir out)
  file(GLOB_RECURSE files ${dir}/unity_*.cxx)
  list(FILTER files INCLUDE REGEX "_tests\\.dir/Unity/unity_[^/]*\\.cxx$")
  # The scratch folder lies inside the build folder.
  if(NOT dir STREQUAL SCRATCH_DIR)
    list(FILTER files EXCLUDE REGEX "^${SCRATCH_DIR}/")
  endif()
  set(batches)
  foreach(f ${files})
    file(STRINGS ${f} includes REGEX "^#include")
    list(SORT includes)
    string(REPLACE ";" "," includes "${includes}")
    file(RELATIVE_PATH where ${dir} ${f})
    get_filename_component(where ${where} DIRECTORY)
    list(APPEND batches "${where}: ${includes}")
  endforeach()
  list(SORT batches)
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

test_batches(${SCRATCH_DIR} default_batches)
test_batches(${BUILD_DIR} built_batches)
list(LENGTH default_batches count)
if(count EQUAL 0)
  message(FATAL_ERROR "The default configuration makes no test batches under ${SCRATCH_DIR}")
endif()
set(missing)
foreach(batch ${default_batches})
  list(FIND built_batches "${batch}" at)
  if(at EQUAL -1)
    string(APPEND missing "\n  ${batch}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Batches of the default configuration that this build does not compile:${missing}")
endif()
message(STATUS "${count} test batches, the same in the default configuration")
