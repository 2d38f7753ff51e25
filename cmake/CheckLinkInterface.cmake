# Run with cmake -P: builds small shared libraries with CXX in SCRATCH_DIR
# and checks the link interface WriteLinkInterface.cmake writes of each
# (NM lists the symbols): a change inside a function's code, or a comment,
# leaves the file as it was, untouched; a function gone, a data object grown
# or a new symbol needed from elsewhere changes it. Each case is compared
# with the first library, the ones that leave the file as it was first.

foreach(var CXX NM SCRATCH_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckLinkInterface.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH_DIR})
file(MAKE_DIRECTORY ${SCRATCH_DIR})
set(interface ${SCRATCH_DIR}/lib.symbols)

# Builds the library from code ("@" for each semicolon, which would split a
# CMake list) and writes its interface.
function(link_interface_of code)
  string(REPLACE "@" ";" code "${code}")
  file(WRITE ${SCRATCH_DIR}/lib.cpp "${code}")
  execute_process(COMMAND ${CXX} -shared -fPIC -O0 -o ${SCRATCH_DIR}/lib.so ${SCRATCH_DIR}/lib.cpp
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "Could not build the library: ${error}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIBRARY=${SCRATCH_DIR}/lib.so -DNM=${NM} -DOUT=${interface}
                          -P ${CMAKE_CURRENT_LIST_DIR}/WriteLinkInterface.cmake
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "Could not write the link interface: ${error}")
  endif()
endfunction()

set(base "int table[4]@\nint twice(int x) { return 2 * x@ }\n")
# Each case: what it is, its code, and whether the interface must change.
set(cases
    "a comment and a longer function"
    "// a comment\nint table[4]@\nint twice(int x) { for (int i = 0@ i < 4@ ++i) table[i] += x * i@ return 2 * x@ }\n"
    FALSE
    "a function gone" "int table[4]@\n" TRUE
    "a data object grown" "int table[8]@\nint twice(int x) { return 2 * x@ }\n" TRUE
    "a symbol needed from elsewhere" "int table[4]@\nint other(int)@\nint twice(int x) { return other(x)@ }\n" TRUE)

set(failures)
link_interface_of("${base}")
file(READ ${interface} before)
if(NOT before MATCHES "twice" OR NOT before MATCHES "table")
  message(FATAL_ERROR "The interface names neither the function nor the data object:\n${before}")
endif()
file(TIMESTAMP ${interface} stamp "%s%f")
while(cases)
  list(POP_FRONT cases what code expected)
  link_interface_of("${code}")
  file(READ ${interface} after)
  file(TIMESTAMP ${interface} after_stamp "%s%f")
  set(changed FALSE)
  if(NOT after STREQUAL before)
    set(changed TRUE)
  endif()
  if(NOT changed STREQUAL expected)
    string(APPEND failures "\n  ${what}: changed ${changed}, expected ${expected}")
  elseif(NOT changed AND NOT after_stamp STREQUAL stamp)
    string(APPEND failures "\n  ${what}: the file was written again with the same text")
  endif()
endwhile()
if(failures)
  message(FATAL_ERROR "Wrong link interfaces:${failures}")
endif()
message(STATUS "The link interface changes with the symbols and the data sizes, not with the code")
