# Every header compiles on its own: a header that leans on what its includer happened to
# include first breaks the next file that includes it in another order. For each header one
# generated translation unit holds nothing but `#include "<header>"`; they are built as one
# OBJECT library (compiled, never linked), so the check is part of the ordinary build.

# velmora_header_check(NAME DIRS dir...)
# Checks every .h below the given folders (relative to the project root). A folder whose
# library target exists (named after the folder) lends its usage requirements.
function(velmora_header_check name)
  cmake_parse_arguments(A "" "" "DIRS" ${ARGN})
  set(srcs "")
  set(deps "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${d}/*.h")
    foreach(h IN LISTS headers)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${h}")
      string(MAKE_C_IDENTIFIER "${rel}" stem)
      set(unit "${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp")
      # Written only when the text differs, so a re-configure rebuilds nothing.
      file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${rel}\"\n" @ONLY)
      list(APPEND srcs "${unit}")
    endforeach()
    if(TARGET ${d})
      list(APPEND deps ${d})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${deps})
  velmora_warnings(${name})
endfunction()

velmora_header_check(header_check DIRS engine foundation game battle level home collection online
                     events season platform devtools autoplay)
