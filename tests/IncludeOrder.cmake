# Checks that dependencies run downwards through the folders:
#   platform <- common <- machine <- tick <- control <- analysis
#     <- the form folders <- shell <- kovratest/main.cpp
# Every `#include "folder/..."` of a source or header is compared with the
# folder of the file that holds it; an include of a higher folder fails, naming
# the file, the line and the include.
#
# The form folders share one level: the forms call each other both ways.
# KovraProgram, KovraDebug and KovraReport are programs of their own beside
# KovraTest: each may include platform, common and its own folder, but neither
# KovraTest's folders nor another program's, and KovraTest does not include
# theirs.
#
# Run: cmake -DKOVRA_SOURCE_DIR=<source root> -P tests/IncludeOrder.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT KOVRA_SOURCE_DIR)
  get_filename_component(KOVRA_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(kovra_form_folders
    testrun panel boards records specimens analysisboard testtypes settings
    reports browse curveprint office)

# kovra_level(path out_level out_group): the level of a path relative to the
# source root and the program it belongs to ("" for platform and common, which
# every program shares). An unknown folder gets level -1.
function(kovra_level path out_level out_group)
  set(level -1)
  set(group "")
  if(path MATCHES "^platform/")
    set(level 0)
  elseif(path MATCHES "^common/")
    set(level 1)
  elseif(path MATCHES "^(kovraprogram|kovradebug|kovrareport)/")
    set(level 2)
    set(group "${CMAKE_MATCH_1}")
  elseif(path STREQUAL "kovratest/main.cpp")
    set(level 8)
    set(group kovratest)
  elseif(path MATCHES "^kovratest/([^/]+)/")
    set(group kovratest)
    set(folder "${CMAKE_MATCH_1}")
    if(folder STREQUAL "machine")
      set(level 2)
    elseif(folder STREQUAL "tick")
      set(level 3)
    elseif(folder STREQUAL "control")
      set(level 4)
    elseif(folder STREQUAL "analysis")
      set(level 5)
    elseif(folder IN_LIST kovra_form_folders)
      set(level 6)
    elseif(folder STREQUAL "shell")
      set(level 7)
    endif()
  endif()
  set(${out_level} ${level} PARENT_SCOPE)
  set(${out_group} "${group}" PARENT_SCOPE)
endfunction()

# kovra_line_of(file text out): the 1-based line of the first occurrence of text.
function(kovra_line_of file text out)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" pos)
  if(pos LESS 0)
    set(${out} "?" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${content}" 0 ${pos} before)
  string(REGEX REPLACE "[^\n]" "" newlines "${before}")
  string(LENGTH "${newlines}" count)
  math(EXPR line "${count} + 1")
  set(${out} ${line} PARENT_SCOPE)
endfunction()

set(failures 0)
set(checked 0)
foreach(top platform common kovratest kovraprogram kovradebug kovrareport)
  file(GLOB_RECURSE files RELATIVE "${KOVRA_SOURCE_DIR}"
       "${KOVRA_SOURCE_DIR}/${top}/*.cpp" "${KOVRA_SOURCE_DIR}/${top}/*.h")
  foreach(rel IN LISTS files)
    kovra_level("${rel}" from_level from_group)
    if(from_level LESS 0)
      message("${rel}: its folder has no place in the include order")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${KOVRA_SOURCE_DIR}/${rel}" lines
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
      if(NOT target MATCHES "^(platform|common|kovratest|kovraprogram|kovradebug|kovrareport)/")
        continue() # a file beside this one or outside the tree
      endif()
      kovra_level("${target}" to_level to_group)
      set(why "")
      if(to_level LESS 0)
        set(why "a folder with no place in the order")
      elseif(NOT to_group STREQUAL "" AND NOT to_group STREQUAL from_group)
        set(why "another program's folder")
      elseif(to_level GREATER from_level)
        set(why "which lies above it")
      endif()
      if(why)
        kovra_line_of("${KOVRA_SOURCE_DIR}/${rel}" "${line}" at)
        message("${rel}:${at}: includes \"${target}\", ${why}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources found under ${KOVRA_SOURCE_DIR}")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) run against the folder order (${checked} files checked)")
endif()
message(STATUS "include order kept in ${checked} files")
