# Helpers shared by every module of the project.
#
# brim_module(NAME DIRS dir...)  one static library from every .cpp file in
#   the given folders (relative to the calling CMakeLists); the project root
#   is the include root, so headers are included as "foundation/lib/X.h".
# brim_tests(NAME LIBS lib...)   one GoogleTest program from every .cpp file
#   in the calling folder, registered with CTest test by test.

# brim_pch_owner(NAME HEADERS h... LIBS lib...)  a target of one empty
#   source that builds a precompiled header for other targets to reuse
#   (target_precompile_headers(... REUSE_FROM NAME)). A header of all of Qt
#   Widgets with debug information is hundreds of megabytes: built once per
#   library and test program it cost minutes and gigabytes. The users must
#   be built with the same options as the owner: LIBS gives them.
function(brim_pch_owner name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Owner of a shared precompiled header.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

function(brim_module name)
  cmake_parse_arguments(ARG "" "" "DIRS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

function(brim_tests name)
  brim_tests_in(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${ARGN})
endfunction()

# The same for the .cpp files of a given folder.
function(brim_tests_in name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} testsupport GTest::gtest_main GTest::gmock)
  # The source tree, for tests that read the files the installation ships
  # (__FILE__ may be relative when the compiler cache rewrites paths).
  target_compile_definitions(${name} PRIVATE BRIM_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  if(Qt6::Test IN_LIST ARG_LIBS)
    target_link_libraries(${name} PRIVATE testsupport_ui)
    target_precompile_headers(${name} REUSE_FROM brim_qt_tests_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM brim_tests_pch)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

# brim_subsystem(NAME [LIBS lib...] [EXCLUDE file...])  one static library
#   from every .cpp and .h below the calling folder except tests/, tools/,
#   app/, records/ (the records library holds those) and the files named under EXCLUDE (relative to the folder), and,
#   when the folder has tests/, one GoogleTest program NAME_tests from its
#   .cpp files.
function(brim_subsystem name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/(tests|tools|app|records)/")
  foreach(x IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Every folder above the user-interface layer is a Qt Widgets library (and
  # uses the Qt precompiled header), whatever else it links.
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Widgets Qt6::PrintSupport)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_precompile_headers(${name} REUSE_FROM brim_qt_pch)
  if(BRIMVALDEN_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    brim_tests_in(${name}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${name} Qt6::Test)
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
  endif()
endfunction()
