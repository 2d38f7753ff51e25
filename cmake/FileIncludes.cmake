# Sets out to the project files that file includes directly, by absolute
# path: each quoted include is looked for beside the including file, then
# below PROJECT_SOURCE_DIR; one that is in neither is left out. Each file is
# read once a run: the walks for several headers share the answer.
function(lorimant_direct_includes file out)
  set(memo "lorimant_direct_includes:${file}")
  get_property(known GLOBAL PROPERTY "${memo}" SET)
  if(NOT known)
    set(paths)
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      set(path)
      foreach(base ${dir} ${PROJECT_SOURCE_DIR})
        if(NOT path AND EXISTS ${base}/${name})
          get_filename_component(path ${base}/${name} ABSOLUTE)
        endif()
      endforeach()
      if(path)
        list(APPEND paths ${path})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "${memo}" "${paths}")
  endif()
  get_property(answer GLOBAL PROPERTY "${memo}")
  set(${out} "${answer}" PARENT_SCOPE)
endfunction()

# Sets out to TRUE when file includes header (a path below
# PROJECT_SOURCE_DIR), directly or through the project's own headers, as
# lorimant_direct_includes finds them. Answers are kept for the rest of the
# run.
function(lorimant_file_includes file header out)
  set(memo "lorimant_includes:${header}:${file}")
  get_property(known GLOBAL PROPERTY "${memo}" SET)
  if(NOT known)
    # Marked first, so that headers that include each other end the walk.
    set_property(GLOBAL PROPERTY "${memo}" FALSE)
    set(found FALSE)
    lorimant_direct_includes(${file} paths)
    foreach(path ${paths})
      if(path STREQUAL "${PROJECT_SOURCE_DIR}/${header}")
        set(found TRUE)
      else()
        lorimant_file_includes(${path} ${header} found)
      endif()
      if(found)
        break()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "${memo}" ${found})
  endif()
  get_property(answer GLOBAL PROPERTY "${memo}")
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# Sets out to TRUE when file includes any of headers, a list of paths below
# PROJECT_SOURCE_DIR separated by "|" (a single path is a list of one), as
# lorimant_file_includes finds them.
function(lorimant_file_includes_any file headers out)
  string(REPLACE "|" ";" alternatives "${headers}")
  set(any FALSE)
  foreach(header ${alternatives})
    lorimant_file_includes(${file} ${header} found)
    if(found)
      set(any TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${any} PARENT_SCOPE)
endfunction()

# Sets out to the first of entries (a list whose items are headers as
# lorimant_file_includes_any takes them) that file includes, or to the
# empty string when it includes none: the entry of LORIMANT_UNITY_APART
# whose files file is batched with.
function(lorimant_apart_entry file entries out)
  foreach(entry ${entries})
    lorimant_file_includes_any(${file} ${entry} found)
    if(found)
      set(${out} ${entry} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Sets out to the headers of entries (as lorimant_apart_entry takes them)
# that are not files below PROJECT_SOURCE_DIR: a renamed or moved header
# would otherwise leave its entry matching no file, unseen.
function(lorimant_missing_apart_headers entries out)
  set(missing)
  foreach(entry ${entries})
    string(REPLACE "|" ";" headers "${entry}")
    foreach(header ${headers})
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
        list(APPEND missing ${header})
      endif()
    endforeach()
  endforeach()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()
