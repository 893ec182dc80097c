# The numbers of the program's source files, which name the place of a failed check in
# a run-time error report (numbers/run_time_error.h).  Worked out from the build itself,
# so that no file goes without one: every source of every library the program links,
# and the headers beside them, gets a number.  The high byte is the folder, in the
# order of KombinaceFolderOrder with any other folder after them alphabetically; the
# low byte is the file's place in its folder, the targets' sources in the order they
# are listed first (a target's dependencies before it), then the headers in
# alphabetical order.  A file keeps its number while nothing is put before it.
#
# WriteSourceFileNumbers(program output) writes the table as lines of
#   {"shell/console.cc", 0x0101},
# to output, rewriting it only when it changes.

set(KombinaceFolderOrder shell numbers entry search report)

# Appends target and, before it, every library target it links, each once.
function(CollectLinkedTargets target)
  get_property(collected GLOBAL PROPERTY KombinaceLinkedTargets)
  if(target IN_LIST collected)
    return()
  endif()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(libraries)
    foreach(library IN LISTS libraries)
      if(TARGET ${library})
        get_target_property(imported ${library} IMPORTED)
        if(NOT imported)
          CollectLinkedTargets(${library})
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY KombinaceLinkedTargets ${target})
endfunction()

function(WriteSourceFileNumbers program output)
  set_property(GLOBAL PROPERTY KombinaceLinkedTargets "")
  CollectLinkedTargets(${program})
  get_property(targets GLOBAL PROPERTY KombinaceLinkedTargets)

  set(files "")
  set(headers "")
  foreach(target IN LISTS targets)
    get_target_property(directory ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${directory})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      list(APPEND files ${relative})
    endforeach()
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${directory}/*.h)
    list(APPEND headers ${found})
  endforeach()
  # Headers only the tests include hold no check of the program.
  list(FILTER headers EXCLUDE REGEX "test")
  list(SORT headers)
  list(APPEND files ${headers})
  list(REMOVE_DUPLICATES files)

  set(folders "")
  foreach(file IN LISTS files)
    string(REGEX REPLACE "/.*" "" folder ${file})
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(others ${folders})
  list(REMOVE_ITEM others ${KombinaceFolderOrder})
  list(SORT others)
  set(ordered "")
  foreach(folder IN LISTS KombinaceFolderOrder others)
    if(folder IN_LIST folders)
      list(APPEND ordered ${folder})
    endif()
  endforeach()

  set(table "")
  set(folderNumber 0)
  foreach(folder IN LISTS ordered)
    math(EXPR folderNumber "${folderNumber} + 1")
    set(fileNumber 0)
    foreach(file IN LISTS files)
      if(file MATCHES "^${folder}/")
        math(EXPR fileNumber "${fileNumber} + 1")
        if(fileNumber GREATER 255 OR folderNumber GREATER 255)
          message(FATAL_ERROR "more source files than a place can number: ${file}")
        endif()
        math(EXPR number "${folderNumber} * 256 + ${fileNumber}" OUTPUT_FORMAT HEXADECIMAL)
        string(REGEX REPLACE "^0x" "" number ${number})
        string(LENGTH ${number} length)
        while(length LESS 4)
          set(number "0${number}")
          string(LENGTH ${number} length)
        endwhile()
        string(APPEND table "{\"${file}\", 0x${number}},\n")
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${table}" @ONLY)
endfunction()
