# Build helpers shared by every folder: one static library per source folder,
# one test executable per test folder, warnings on for our own code.

function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12's optimiser takes libstdc++'s own string code, inlined (a literal joined to a string,
  # a compare after a move), for overlapping copies and uninitialised reads; the unoptimised
  # build, which checks the same code, keeps every warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE
                           $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-maybe-uninitialized>)
  endif()
endfunction()

# velmora_library(NAME DIRS dir... [DEPS target...])
# Collects every .cpp below the given folders (relative to the project root). A folder of
# headers only becomes an INTERFACE library: it still names what its headers need.
# DEPS are the libraries whose code this one uses; they must point down the layers (engine,
# foundation, subsystems, app) and never form a cycle, so no link group is needed.
function(velmora_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    velmora_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# velmora_tests(ROOT dir [DEPS target...] [STANDALONE folder...])
# Every folder below ROOT that holds .cpp files directly becomes one test executable,
# named after its path: tests/engine/scene -> engine_scene_tests. The STANDALONE folders
# (relative to ROOT) link GoogleTest only, so they build and run whatever state the game is in.
function(velmora_tests)
  cmake_parse_arguments(A "" "ROOT" "DEPS;STANDALONE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${A_ROOT}/*.cpp")
  list(FILTER all EXCLUDE REGEX "/${A_ROOT}/fuzz/")  # tests/fuzz makes one program per target
  set(dirs "")
  foreach(f IN LISTS all)
    get_filename_component(d "${f}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/${A_ROOT}" "${d}")
    string(REPLACE "/" "_" exe "${rel}")
    set(exe "${exe}_tests")
    file(GLOB srcs CONFIGURE_DEPENDS "${d}/*.cpp")
    add_executable(${exe} ${srcs})
    target_include_directories(${exe} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    if(rel IN_LIST A_STANDALONE)
      target_link_libraries(${exe} PRIVATE GTest::gmock_main)
    else()
      target_link_libraries(${exe} PRIVATE ${A_DEPS} GTest::gmock_main)
    endif()
    velmora_warnings(${exe})
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1 WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    set_tests_properties(${exe} PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()
