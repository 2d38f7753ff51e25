# Flags and helpers shared by every target.

# Every double operation must be a separately rounded IEEE operation: no
# contraction into FMA and no fast-math anywhere in the process.
set(LORIMANT_COMMON_FLAGS -ffp-contract=off -fno-fast-math -Wall -Wextra)

# The linker. With clang (the test build) lld: it links the program's
# sanitized tests in one CPU-second, gold in one and a half and the default
# linker in four, and gold prints a warning for each local symbol of the
# sanitizer's run-time that clang asks it to export (thousands a build).
# With g++ gold: about half the CPU time of the default linker (binutils
# ships both). Where the compiler cannot use either, the default stays.
include(CheckLinkerFlag)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  check_linker_flag(CXX -fuse-ld=lld LORIMANT_LINKER_LLD)
endif()
if(LORIMANT_LINKER_LLD)
  add_link_options(-fuse-ld=lld)
else()
  check_linker_flag(CXX -fuse-ld=gold LORIMANT_LINKER_GOLD)
  if(LORIMANT_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# Line tables (-g1) are all a sanitizer report needs for its stack traces;
# full debug information makes the test build a third slower to compile.
if(LORIMANT_SANITIZE)
  set(LORIMANT_SAN_FLAGS -O1 -g1 -fno-omit-frame-pointer
      -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(${LORIMANT_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's flags and the repository root as include directory.
# In the sanitizer build the executables, and the static libraries that
# only executables link, are not position-independent: the dynamic loader
# then has no relative relocations of theirs to apply, which under the
# sanitizers were most of a process's start (the program's tests: 3.2
# million before, 1.3 million after, all of the shared libraries'; 1.2 CPU
# seconds a start before, 0.85 after), and gold links the program's tests
# in two CPU-seconds instead of three and a half.
function(lorimant_target target)
  target_compile_options(${target} PRIVATE ${LORIMANT_COMMON_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  get_target_property(type ${target} TYPE)
  if(LORIMANT_SANITIZE AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fno-pie)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -no-pie)
    endif()
  endif()
  # The sanitizer's run-time defaults (cmake/sanitizer_defaults.cpp).
  if(LORIMANT_SANITIZE AND type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Collects the sources of the given folders (relative to the current source
# directory). An empty collection gets a generated empty file so the target
# can still be built.
function(lorimant_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  if(NOT files)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/empty_${out}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// no sources yet\n")
    endif()
    list(APPEND files ${stub})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Builds the GoogleTest executable of one library from tests/*.cpp and
# registers it with CTest: the Gui* suites in LORIMANT_GUI_SHARDS shards
# (label "gui"), the Interop* suites as one (label "interop") and all others
# in LORIMANT_TEST_SHARDS shards (label "unit"). Whole shards rather than one
# process per test: starting a sanitized process costs far more than most
# tests do, and one process per test made the run twenty times longer.
# GoogleTest deals a shard's tests out by their order, not their cost: a
# test that alone takes a large part of a shard's time (measured, listed by
# full name in LORIMANT_ALONE_TESTS before the call) runs as an entry of
# its own, ${name}.alone.<Suite.Test>, and no shard runs it. Such an entry
# fails when its name finds no test, so a renamed test is not lost.
# Without the timings of an earlier run (a fresh clone) CTest starts the
# entries by their COST alone: every shard gets one, so that the shards of
# all executables start before the entries that take a second or two (fuzz
# replays, limits, interop), and none of them runs on alone at the end.
option(LORIMANT_UNITY_TESTS "Compile each test executable's files in batches" ON)
# 32 test files a batch on average (see lorimant_unity_batches): each batch
# compiles the headers, and the inline functions that every batch compiles
# again, once. Joining two batches of eight saved about a third of their
# compile time; joining two of sixteen (the program's tests, sanitized)
# saved a fifth more: 67 CPU-seconds against 86. A build on two cores still
# has batches enough to keep both busy.
set(LORIMANT_UNITY_BATCH 32 CACHE STRING "Test files per batch, on average")
set(LORIMANT_TEST_SHARDS 4 CACHE STRING "Processes each test executable's unit tests are split over")
set(LORIMANT_GUI_SHARDS 2 CACHE STRING "Processes each test executable's window tests are split over")
option(LORIMANT_TEST_PCH "Precompile GoogleTest's headers for each test executable's batches" ON)

# ccache compiles a file that uses a precompiled header itself, uncached,
# unless its settings allow the header's defines and time macros to differ
# (ccache's manual, "Precompiled headers"); clang must then also leave the
# headers' times out of the precompiled header. With ccache as the target's
# launcher, both are set for the target's compiles.
function(lorimant_ccache_pch target)
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(NOT launcher MATCHES "ccache")
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${launcher}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
function(lorimant_tests name)
  if(NOT LORIMANT_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  # Every test executable also checks that it was compiled with the
  # project's floating-point flags.
  add_executable(${name} ${test_sources} ${PROJECT_SOURCE_DIR}/cmake/test_build_flags.cpp)
  lorimant_target(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      LORIMANT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Test files compile in batches: each file alone spends most of its time
  # on the same GoogleTest, GoogleMock and library headers. A file-scope
  # name that two files of a batch both define is a compile error, so a
  # clash cannot pass unseen.
  # Besides the using-directives, the short point name P (Pt): the tests
  # make it a type in some files and a function in others.
  # A speed test checks a fast path against a plain scan in its own code
  # over many inputs: in the sanitizer build it keeps -O1 (unoptimised, that
  # scan would make the run the cost), and a file with options of its own
  # compiles alone. It compiles alone in every configuration, so that the
  # batches are the same in all of them and the test build compiles each
  # batch any configuration makes (the test_batches entry checks this). Such
  # a file says so in a line of its own: "// Compiled alone, optimised".
  set(speed_tests)
  foreach(source ${test_sources})
    file(STRINGS ${source} found REGEX "^// Compiled alone, optimised" LIMIT_COUNT 1)
    if(found)
      list(APPEND speed_tests ${source})
    endif()
  endforeach()
  if(LORIMANT_UNITY_TESTS)
    set(unity_key_regex "^using (namespace [A-Za-z_:]+|[A-Za-z_:]+::Pt?;|Pt? =)")
    set(batched_tests ${test_sources})
    if(speed_tests)
      list(REMOVE_ITEM batched_tests ${speed_tests})
    endif()
    lorimant_unity_batches(${name} ${batched_tests})
    if(speed_tests)
      set_source_files_properties(${speed_tests} TARGET_DIRECTORY ${name}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
  # GoogleTest's and GoogleMock's headers, which every test file includes,
  # are parsed once per executable into a precompiled header rather than
  # once per batch: they were about half of a small batch's compile time
  # (sanitized, unoptimised: 7 CPU-seconds for a batch of one file, 4 with
  # the precompiled header, which costs 6 once). Only in the batches: the
  # files compiled one by one (LORIMANT_UNITY_TESTS=OFF, which
  # tools/check-tests-alone uses) must show a missing include. Files with
  # options of their own (the speed tests) and the project's small helper
  # files compile without it.
  if(LORIMANT_UNITY_TESTS AND LORIMANT_TEST_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/test_build_flags.cpp
        ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp ${speed_tests}
        TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    lorimant_ccache_pch(${name})
  endif()
  # Test code itself runs little: compiled without optimisation it builds
  # in about half the time, while the libraries under test keep -O1. The
  # floating-point flag check keeps -O1, where contraction could happen.
  if(LORIMANT_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/test_build_flags.cpp
        PROPERTIES COMPILE_OPTIONS -O1)
    if(speed_tests)
      set_source_files_properties(${speed_tests} PROPERTIES COMPILE_OPTIONS -O1)
    endif()
  endif()
  # Leaks inside system libraries are reported by none of our tests. The
  # software renderer draws in the calling thread: its helper threads give
  # the same pixels and only add CPU time under the sanitizers.
  set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp;LP_NUM_THREADS=0")
  set(alone ${LORIMANT_ALONE_TESTS})
  set(unit_filter -Gui*:Interop*)
  set(gui_filter Gui*)
  if(alone)
    string(REPLACE ";" ":" alone_filter "${alone}")
    string(APPEND unit_filter :${alone_filter})
    string(APPEND gui_filter -${alone_filter})
  endif()
  math(EXPR last "${LORIMANT_TEST_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.unit.${i} COMMAND ${name} --gtest_filter=${unit_filter})
    set_tests_properties(${name}.unit.${i} PROPERTIES LABELS unit TIMEOUT 900 COST 300 ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${LORIMANT_TEST_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
  foreach(test ${alone})
    if(test MATCHES "^Gui")
      set(command ${PROJECT_SOURCE_DIR}/tools/with-xvfb $<TARGET_FILE:${name}>)
      set(label gui)
    else()
      set(command ${name})
      set(label unit)
    endif()
    add_test(NAME ${name}.alone.${test} COMMAND ${command} --gtest_filter=${test})
    # Started first: each is among the longest entries of the run.
    set_tests_properties(${name}.alone.${test} PROPERTIES LABELS ${label} TIMEOUT 900 COST 2000
        ENVIRONMENT "${env}" FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
  endforeach()
  add_test(NAME ${name}.interop COMMAND ${name} --gtest_filter=Interop*)
  set_tests_properties(${name}.interop PROPERTIES LABELS interop TIMEOUT 900 ENVIRONMENT "${env}")
  # The window tests in LORIMANT_GUI_SHARDS shards as well, each on an X
  # display of its own (tools/with-xvfb), so that shards of
  # any executables run side by side and none waits for a shared display.
  # An executable without window tests gets no such entries.
  set(gui_suites)
  foreach(source ${test_sources})
    file(STRINGS ${source} found REGEX "^TEST(_F|_P)?\\(Gui" LIMIT_COUNT 1)
    list(APPEND gui_suites ${found})
  endforeach()
  if(NOT gui_suites)
    return()
  endif()
  math(EXPR last "${LORIMANT_GUI_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.gui.${i}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/with-xvfb $<TARGET_FILE:${name}> --gtest_filter=${gui_filter})
    set_tests_properties(${name}.gui.${i} PROPERTIES LABELS gui TIMEOUT 900 COST 300 ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${LORIMANT_GUI_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Registers tests of the executable name that are kept disabled because
# they show a limit of the program at magnitudes or budgets users do not
# reach (each test's comment says which): each runs as its own CTest entry
# with --gtest_also_run_disabled_tests and must fail the way its limit
# makes it fail. The arguments come in pairs: the test's full name and a
# regular expression of the failure it expects. The entry passes only when
# the output holds that failure and GoogleTest's summary of one failed
# test, so that a crash, another failure, the limit lifted or a renamed
# test (the filter then finds nothing) all turn it red.
function(lorimant_limit_tests name)
  if(NOT LORIMANT_TESTS)
    return()
  endif()
  set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp;LP_NUM_THREADS=0")
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "lorimant_limit_tests(${name}): a test without its expected failure")
  endif()
  while(args)
    list(POP_FRONT args test expected)
    string(REGEX REPLACE "^.*\\.DISABLED_" "" short ${test})
    add_test(NAME ${name}.limit.${short}
             COMMAND ${name} --gtest_also_run_disabled_tests --gtest_filter=${test})
    string(REPLACE "." "\\." listed "${test}")
    set_tests_properties(${name}.limit.${short} PROPERTIES LABELS limit TIMEOUT 300 ENVIRONMENT "${env}"
        PASS_REGULAR_EXPRESSION "${expected}.*\\[  FAILED  \\] ${listed}.*1 FAILED TEST")
  endwhile()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/FileIncludes.cmake)

# Puts the given files of target in batches that are compiled as one
# translation unit each: the files of one key (below) are split into the
# whole number of batches nearest their count over LORIMANT_UNITY_BATCH (at
# least one), of equal sizes, so that no batch is a remainder of two or
# three files. Each batch compiles the headers and their inline functions
# once more: a remainder batch cost nearly as much as a full one (18 test
# files of one key as batches of 16 and 2: 51 CPU-seconds; as one: 41).
# A file's file-scope
# `using` lines reach every file after it in its batch, so only files whose
# lines matching unity_key_regex (set by the caller; by default every
# `using` line and namespace alias) are the same share a batch.
# Anonymous-namespace helpers of one batch share one namespace: two files
# that define the same helper fail to compile together, never silently.
# Files that include a header of LORIMANT_UNITY_APART (paths below the
# source root; set where a header is included widely and changes often)
# share batches only with files of the same entry, so that a change to such
# a header recompiles the files that include it and few besides. An entry
# may join several headers with "|": the files that include any of them
# share batches. A file that includes headers of several entries goes with
# the first of them in the list (lorimant_apart_entry): a batch of its own
# for each such mixture compiled the same headers again for a file or two,
# and the order says which header's changes it should cost least. The key
# is read from the sources alone, so the batches are the same in every
# configuration.
function(lorimant_unity_batches target)
  if(NOT DEFINED unity_key_regex)
    set(unity_key_regex "^(using (namespace [A-Za-z_:]+|[A-Za-z_:]+;|[A-Za-z_]+ =)|namespace [A-Za-z_]+ =)")
  endif()
  lorimant_missing_apart_headers("${LORIMANT_UNITY_APART}" missing)
  if(missing)
    message(FATAL_ERROR "LORIMANT_UNITY_APART names headers that do not exist: ${missing}")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # g++ warns of a type with a member of a file-local type unless the type
  # is in the main file, which no file of a batch is; clang has no such
  # warning.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # First the key of each file and the number of files of each key.
  set(keys)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "${unity_key_regex}")
    lorimant_apart_entry(${source} "${LORIMANT_UNITY_APART}" entry)
    if(entry)
      list(APPEND lines "#include ${entry}")
    endif()
    string(MD5 key "${lines}")
    string(SUBSTRING ${key} 0 8 key)
    list(APPEND keys ${key})
    if(NOT DEFINED files_${key})
      set(files_${key} 0)
      set(count_${key} 0)
    endif()
    math(EXPR files_${key} "${files_${key}} + 1")
  endforeach()
  # Then the i-th file of a key with n files and b batches goes to batch
  # i * b / n.
  set(i 0)
  foreach(source ${ARGN})
    list(GET keys ${i} key)
    math(EXPR i "${i} + 1")
    math(EXPR batches "(${files_${key}} + ${LORIMANT_UNITY_BATCH} / 2) / ${LORIMANT_UNITY_BATCH}")
    if(batches LESS 1)
      set(batches 1)
    endif()
    math(EXPR batch "${count_${key}} * ${batches} / ${files_${key}}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
endfunction()

# Compiles a library's files in batches as the test files are: most of each
# file's time went on the same platform, standard and wx headers. Only
# files with the same file-scope `using namespace` lines share a batch: a
# using-declaration, alias or namespace alias that meets another of the
# same name fails to compile, while a using-directive could silently bring
# another overload into the files after it. Two files of a batch must not
# define the same file-local name; a file that does and cannot be renamed
# yet is kept out with SKIP_UNITY_BUILD_INCLUSION. 32 files a batch on
# average, as for the tests: two sanitized batches of eight library files
# took 38 CPU-seconds where the same sixteen files as one batch took 28, and
# two batches of sixteen took 39 where the same 32 files took 33.
option(LORIMANT_UNITY_LIBRARIES "Compile each library's files in batches" ON)
set(LORIMANT_UNITY_LIBRARY_BATCH 32 CACHE STRING "Library files per batch, on average")
function(lorimant_unity_library target)
  if(NOT LORIMANT_UNITY_LIBRARIES)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(unity_key_regex "^using namespace [A-Za-z_:]+")
  # This scope's batch size: the libraries' own.
  set(LORIMANT_UNITY_BATCH ${LORIMANT_UNITY_LIBRARY_BATCH})
  lorimant_unity_batches(${target} ${sources})
endfunction()

# Registers the entry test_batches: the default configuration (Release,
# tests on) is configured in a scratch folder of this build and its test
# batches must be the ones this build compiles, file for file. A clash of
# two files' helpers in a batch that only another configuration makes
# would otherwise pass every run of the test build unseen; configuring
# costs seconds where building a second configuration costs many minutes.
function(lorimant_batch_check)
  if(NOT LORIMANT_TESTS OR NOT LORIMANT_UNITY_TESTS)
    return()
  endif()
  # The batches follow from the CMake files and the sources (their names
  # and their namespace lines): checked once per change of any of them.
  lorimant_run_once_test(test_batches
                         "CMakeLists.txt;cmake/*;analysis/CMakeLists.txt;analysis/*.cpp;analysis/*.cmake;bench/CMakeLists.txt;bench/*.cpp;bench/*.cmake;drevoline/CMakeLists.txt;drevoline/*.cpp;drevoline/*.cmake;examples/CMakeLists.txt;examples/*.cpp;examples/*.cmake;lorimant/CMakeLists.txt;lorimant/*.cpp;lorimant/*.cmake;ostrevan/CMakeLists.txt;ostrevan/*.cpp;ostrevan/*.cmake;pashwell/CMakeLists.txt;pashwell/*.cpp;pashwell/*.cmake;platform/CMakeLists.txt;platform/*.cpp;platform/*.cmake;tools/CMakeLists.txt;tools/*.cpp;tools/*.cmake"
                         ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                         -DSCRATCH_DIR=${PROJECT_BINARY_DIR}/default-configuration
                         -P ${PROJECT_SOURCE_DIR}/cmake/CheckTestBatches.cmake)
  set_tests_properties(test_batches PROPERTIES LABELS unit TIMEOUT 300)
endfunction()

# Registers the entry name: command runs unless it passed before on the same
# inputs (the files under the source folder matching the ;-list globs, and
# the build's cache), and
# is then reported skipped. Such a check of the tooling takes a minute; its
# cost starts it with the longest entries, off the end of the run.
function(lorimant_run_once_test name globs)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DEXTRA=${PROJECT_BINARY_DIR}/CMakeCache.txt
           -DSTAMP=${PROJECT_BINARY_DIR}/run-once/${name}.passed "-DGLOBS=${globs}" "-DCOMMAND=${ARGN}"
           -P ${PROJECT_SOURCE_DIR}/cmake/RunOnceForInputs.cmake)
  set_tests_properties(${name} PROPERTIES COST 1500 SKIP_REGULAR_EXPRESSION "unchanged since its last pass")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)

# Executables relink when what they take from the project's shared
# libraries changes, not whenever such a library is linked again: each
# shared library gets a file of its link interface (WriteLinkInterface.cmake:
# its symbols, their kinds and the data objects' sizes), rewritten only when
# that changes, and each executable depends on the files of the project's
# shared libraries it links, directly or through other libraries, instead of
# on the libraries themselves (it still waits for them to be built, and
# loads the new code when it starts). A change inside a library's code then
# links that library alone: a one-line change to a header of the program's
# core relinked nine executables besides it. Called once, after every
# target is defined; only for Ninja, which skips the steps after a file
# that its command left unchanged.
function(lorimant_link_interfaces)
  if(NOT CMAKE_GENERATOR MATCHES "Ninja" OR NOT CMAKE_NM)
    return()
  endif()
  lorimant_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      set(interface ${PROJECT_BINARY_DIR}/link-interfaces/${target}.symbols)
      add_custom_command(OUTPUT ${interface}
          COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM} -DOUT=${interface}
                  -P ${PROJECT_SOURCE_DIR}/cmake/WriteLinkInterface.cmake
          DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/WriteLinkInterface.cmake
          COMMENT "Reading the link interface of ${target}")
      add_custom_target(${target}_link_interface DEPENDS ${interface})
    endif()
  endforeach()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(walked)
      lorimant_linked_shared(${target} walked shared)
      if(shared)
        set(files)
        foreach(library ${shared})
          list(APPEND files ${PROJECT_BINARY_DIR}/link-interfaces/${library}.symbols)
          add_dependencies(${target} ${library}_link_interface)
        endforeach()
        set_property(TARGET ${target} PROPERTY LINK_DEPENDS_NO_SHARED ON)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
      endif()
    endif()
  endforeach()
endfunction()

# Sets out to the targets defined in dir and the folders below it.
function(lorimant_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    lorimant_targets_below(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets out to the project's shared libraries that target links, directly or
# through the libraries it links; seen names the variable of the targets
# already walked.
function(lorimant_linked_shared target seen out)
  set(found)
  set(walked ${${seen}} ${target})
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item ${direct} ${interface})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR "${item}" IN_LIST walked)
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${item})
    endif()
    lorimant_linked_shared(${item} walked more)
    list(APPEND found ${more})
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${seen} ${walked} PARENT_SCOPE)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
