# Helpers shared by every module of the project.
#
# brim_module(NAME DIRS dir...)  one static library from every .cpp file in
#   the given folders (relative to the calling CMakeLists); the project root
#   is the include root, so headers are included as "foundation/lib/X.h".
# brim_tests(NAME LIBS lib...)   one GoogleTest program from every .cpp file
#   in the calling folder, registered with CTest test by test; its own code
#   is compiled with BRIM_TEST_OPTIMIZE.
# A library or program gets its precompiled header where it is made (the
#   one of brim_pch_owner that fits it), its unity sources at the end
#   (brim_finish_targets).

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

# _brim_file_names(FILE OUT)  what a source file declares at file scope,
#   read from the lines that begin in the first column (declarations at
#   namespace scope do in our layout, class members and function bodies are
#   indented):
#   - the names of classes, functions, variables and macros;
#   - "name=what" for an alias or a using-declaration: the same one in two
#     files is fine;
#   - "#using:ns" for a using-directive.
#   A name too many only keeps two files apart; a name missed lets them
#   share a unity source, where a clash shows as a compile error.
function(_brim_file_names file out)
  file(STRINGS ${file} lines ENCODING UTF-8 REGEX "^(#[ \t]*define[ \t]|[A-Za-z_])")
  set(names)
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#[ \t]*define[ \t]+(${id})")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using[ \t]+namespace[ \t]+([A-Za-z0-9_:]+)")
      list(APPEND names "#using:${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(using|namespace)[ \t]+(${id})[ \t]*=([^;]*)")
      set(name ${CMAKE_MATCH_2})
      string(REGEX REPLACE "[ \t]" "" what "${CMAKE_MATCH_3}")
      list(APPEND names "${name}=${what}")
    elseif(line MATCHES "^using[ \t]+([A-Za-z0-9_:]*::(${id}))[ \t]*;")
      list(APPEND names "${CMAKE_MATCH_2}=${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(template|extern|namespace|using|typedef)([^A-Za-z0-9_]|$)"
           OR line MATCHES "^(class|struct|union)[ \t]+${id}[ \t]*;"
           OR line MATCHES "^[A-Z][A-Z0-9_]*[ \t]*\\(")
      # nothing of its own: a template's head (its declaration follows),
      # a linkage block, a namespace, a forward declaration, or a macro's
      # use (TEST, TEST_F, Q_DECLARE_METATYPE, ...)
    elseif(line MATCHES "^(class|struct|union|enum)[ \t]+((class|struct)[ \t]+)?(${id})")
      list(APPEND names ${CMAKE_MATCH_4})
    elseif(line MATCHES "^([^(=[{;]*[^A-Za-z0-9_:])?(${id})[ \t]*([(=[{;]|$)")
      # a function or variable; "X::Y(" defines a member of a class
      # declared elsewhere
      set(name ${CMAKE_MATCH_2})
      if(NOT name MATCHES "^(operator|const|final|override|noexcept|sizeof|alignof|decltype|static_assert)$")
        list(APPEND names ${name})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# brim_unity(TARGET)  compiles the .cpp files of TARGET in unity sources
#   (several files included into one translation unit), as many as
#   BRIMVALDEN_UNITY_BATCH files in one needs and of even size. Each of our
#   translation units pays seconds for loading the precompiled header and
#   parsing our headers, and instantiating the same templates; a unity
#   source pays that once for all its files.
#   Files of one target often have file-local helpers of the same name (in
#   anonymous namespaces): in one unity source they would clash or, worse,
#   overload each other. So two files that declare the same name at file
#   scope (see _brim_file_names) never share one, and a file with a
#   using-directive shares one only with files of the same directives.
#   A file whose SKIP_UNITY_BUILD_INCLUSION is set is compiled on its own.
function(brim_unity target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  set(files)
  foreach(src IN LISTS sources)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${folder})
    get_source_file_property(alone ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT alone)
      list(APPEND files ${src})
    endif()
  endforeach()
  list(SORT files)
  list(LENGTH files count)
  if(count LESS 2)
    return()
  endif()
  math(EXPR groups "(${count} + ${BRIMVALDEN_UNITY_BATCH} - 1) / ${BRIMVALDEN_UNITY_BATCH}")
  foreach(g RANGE 1 ${groups})
    set(size_${g} 0)
  endforeach()
  foreach(src IN LISTS files)
    _brim_file_names(${src} names)
    set(directives ${names})
    list(FILTER directives INCLUDE REGEX "^#using:")
    list(FILTER names EXCLUDE REGEX "^#using:")
    # the least filled group with room and the same using-directives that
    # declares none of these names, else a new one
    set(best 0)
    foreach(g RANGE 1 ${groups})
      if(size_${g} GREATER_EQUAL BRIMVALDEN_UNITY_BATCH
         OR (best AND size_${g} GREATER_EQUAL size_${best})
         OR (size_${g} GREATER 0 AND NOT "${directives_${g}}" STREQUAL "${directives}"))
        continue()
      endif()
      set(clash OFF)
      foreach(n IN LISTS names)
        string(REGEX REPLACE "=.*" "" key "${n}")
        if(key IN_LIST keys_${g} AND NOT (n MATCHES "=" AND n IN_LIST names_${g}))
          set(clash ON)
          break()
        endif()
      endforeach()
      if(NOT clash)
        set(best ${g})
      endif()
    endforeach()
    if(NOT best)
      math(EXPR groups "${groups} + 1")
      set(best ${groups})
      set(size_${best} 0)
    endif()
    math(EXPR size_${best} "${size_${best}} + 1")
    set(directives_${best} "${directives}")
    foreach(n IN LISTS names)
      string(REGEX REPLACE "=.*" "" key "${n}")
      list(APPEND keys_${best} ${key})
      list(APPEND names_${best} ${n})
    endforeach()
    set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${target}_${best})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class of one file with a member of a type in that file's anonymous
  # namespace is fine; GCC warns about it when the file is included.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# _brim_program_pch(TARGET)  a program without a precompiled header of its
#   own (the client, the installer, the stand-in server, the tools) reuses
#   that of the first library it links that has one: its few sources include
#   that library's headers, and parsing them from text costs each as much as
#   a whole unity batch.
function(_brim_program_pch target)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  # The fuzz targets are compiled with options of their own that the
  # header's do not match.
  if(own OR reuse OR BRIMVALDEN_FUZZ)
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(TARGET ${lib})
      get_target_property(owner ${lib} PRECOMPILE_HEADERS_REUSE_FROM)
      if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
        return()
      endif()
    endif()
  endforeach()
endfunction()

# brim_finish_targets(DIR)  called once at the end of the top CMakeLists, so
#   that it reaches every library and program below DIR, also those a later
#   module adds:
#   - unity sources (brim_unity) when BRIMVALDEN_UNITY is on;
#   - the file AUTOMOC writes (which includes the moc output of the target's
#     headers, and nothing when they have no Q_OBJECT) without the
#     precompiled header: most such files are empty, and loading the header
#     costs seconds.
function(brim_finish_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(BRIMVALDEN_UNITY)
      brim_unity(${t})
    endif()
    if(type STREQUAL "EXECUTABLE")
      _brim_program_pch(${t})
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      get_target_property(bin ${t} BINARY_DIR)
      set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brim_finish_targets(${sub})
  endforeach()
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
  target_compile_options(${name} PRIVATE ${BRIM_TEST_OPTIMIZE})
  if(Qt6::Test IN_LIST ARG_LIBS)
    target_link_libraries(${name} PRIVATE testsupport_ui)
    target_precompile_headers(${name} REUSE_FROM brim_qt_tests_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM brim_tests_pch)
  endif()
  # One CTest test per suite, listed when CTest starts (cmake/BrimTestSuites.cmake).
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(BRIM_SUITES_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(BRIM_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(BRIM_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(BRIM_SUITES_ENV [==[QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/BrimTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# brim_subsystem(NAME [LIBS lib...] [EXCLUDE file...])  one static library
#   from every .cpp and .h below the calling folder except tests/, tools/,
#   app/ and the files named
#   under EXCLUDE (relative to the folder), and, when the folder has tests/,
#   one GoogleTest program NAME_tests from its .cpp files.
function(brim_subsystem name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Test, tool and program folders, judged below the calling folder only, so
  # the folder the tree is checked out in may have any name.
  set(kept)
  foreach(s IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${s})
    if(NOT rel MATCHES "(^|/)(tests|tools|app)/")
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(sources ${kept})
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
