# Run with cmake -P: writes to OUT what an executable's link takes from the
# shared library LIBRARY, as the tool NM (llvm-nm or GNU nm) lists it: each
# dynamic symbol's name and kind, the symbols it needs from elsewhere among
# them, and the size of each data object (an executable that is not
# position-independent copies such an object at its link-time size). The
# file is rewritten only when that text changes, so that the executables,
# which relink on a change of this file rather than of the library, relink
# when a symbol comes, goes or changes kind or size, and not when only the
# code inside the library changed.

foreach(var LIBRARY NM OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WriteLinkInterface.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${NM} -D -P ${LIBRARY} OUTPUT_VARIABLE listed ERROR_VARIABLE error RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list the symbols of ${LIBRARY}: ${error}")
endif()
# Each line is "name kind [value [size]]". Code (T, t, W, w, i) and
# undefined (U) symbols keep their name and kind; the others, data, keep
# their size too. A value is where the symbol lies: it moves with any code.
string(REGEX REPLACE "([^\n ]+) ([TtWwUi])[^\n]*" "\\1 \\2" listed "${listed}")
string(REGEX REPLACE "([^\n ]+) ([^TtWwUi\n ]) [0-9a-fA-F]+ ([0-9a-fA-F]+)[^\n]*" "\\1 \\2 \\3" listed "${listed}")
file(WRITE ${OUT}.new "${listed}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
