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

# _brim_links_to(TARGET PATTERN OUT)  whether TARGET or a library it uses
#   with its compile options (not one only linked) is named by PATTERN.
function(_brim_links_to target pattern out)
  set(seen)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue)
  endif()
  set(found OFF)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen OR lib MATCHES "^\\$<LINK_ONLY:")
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "${pattern}")
      set(found ON)
      break()
    endif()
    if(TARGET ${lib})
      get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# brim_finish_targets(DIR)  the build options every library and program
#   below DIR gets, also those of modules added later; called once at the
#   end of the top CMakeLists:
#   - the shared precompiled header that fits it (Qt or not, a test program
#     or not) when it has none of its own;
#   - unity sources (brim_unity) for one of several source files.
function(brim_finish_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    if(NOT BRIMVALDEN_PCH)
      set_target_properties(${t} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    else()
      get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(own ${t} PRECOMPILE_HEADERS)
      if(NOT reuse AND NOT own)
        _brim_links_to(${t} "^Qt6::" qt)
        _brim_links_to(${t} "^GTest::" gtest)
        if(qt AND gtest AND TARGET brim_qt_tests_pch)
          set(owner brim_qt_tests_pch)
        elseif(qt)
          set(owner brim_qt_pch)
        elseif(gtest AND TARGET brim_tests_pch)
          set(owner brim_tests_pch)
        else()
          set(owner brim_std_pch)
        endif()
        target_precompile_headers(${t} REUSE_FROM ${owner})
      endif()
    endif()
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT unity)
      brim_unity(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brim_finish_targets(${sub})
  endforeach()
endfunction()

# _brim_file_names(FILE OUT)  the names a source file declares at namespace
#   scope (classes, functions, variables, aliases, macros), read from the
#   lines that begin in the first column. Two files that share one of them
#   are not compiled in one unity source: their helpers in anonymous
#   namespaces would clash or, worse, overload each other.
function(_brim_file_names file out)
  file(STRINGS ${file} lines ENCODING UTF-8 REGEX "^(#[ \t]*define[ \t]|[A-Za-z_])")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^[A-Za-z_]"
           OR line MATCHES "^(template|extern[ \t]+\"|public|private|protected)([^A-Za-z0-9_]|$)"
           OR line MATCHES "^namespace[ \t]*([A-Za-z_][A-Za-z0-9_:]*[ \t]*)?({|$)")
      # nothing declared by the line itself
    elseif(line MATCHES "^(class|struct|union|enum)[ \t]+((class|struct)[ \t]+)?([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_4})
    elseif(line MATCHES "^(using|namespace)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=")
      # an alias (a using-declaration may name one thing twice)
      list(APPEND names ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using[ \t]+namespace[ \t]+([A-Za-z_][A-Za-z0-9_:]*)")
      # its names are seen by every file after it in a unity source
      list(APPEND names "#using:${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using[ \t]+(([A-Za-z_0-9]*::)+([A-Za-z_][A-Za-z0-9_]*))")
      # the same using-declaration in two files is fine, another name not
      list(APPEND names "${CMAKE_MATCH_3}=${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^(=[{]*)([(=[{]|$)")
      set(head "${CMAKE_MATCH_1}")
      set(stop "${CMAKE_MATCH_2}")
      if(head MATCHES "(:*)([A-Za-z_][A-Za-z0-9_]*)[ \t*&]*$" AND NOT CMAKE_MATCH_1)
        set(n ${CMAKE_MATCH_2})
        if(stop STREQUAL "(" AND head MATCHES "^[A-Z0-9_]+[ \t]*$")
          # a macro's use: TEST, TEST_F, MATCHER_P, ...
        elseif(NOT n MATCHES "^(operator|return|static_assert|else|const|final|override)$")
          list(APPEND names ${n})
        endif()
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# brim_unity(TARGET)  compiles the sources of TARGET in unity sources, as
#   many as BRIMVALDEN_UNITY_BATCH files in one needs and of even size.
#   Files that declare the same name (see _brim_file_names) go into
#   different ones, files with using-directives only with files of the same
#   ones; the files named in BRIM_UNITY_ALONE (file names without folder)
#   are compiled on their own.
function(brim_unity target)
  if(NOT BRIMVALDEN_UNITY OR BRIMVALDEN_UNITY_BATCH LESS 2)
    return()
  endif()
  if(BRIM_UNITY_ONLY_TESTS AND NOT target MATCHES "_tests$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(batched)
  foreach(src IN LISTS sources)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${folder})
    get_filename_component(base ${src} NAME)
    if(base IN_LIST BRIM_UNITY_ALONE)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      list(APPEND batched ${src})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR groups "(${count} + ${BRIMVALDEN_UNITY_BATCH} - 1) / ${BRIMVALDEN_UNITY_BATCH}")
  foreach(g RANGE 1 ${groups})
    set(size_${g} 0)
  endforeach()
  foreach(src IN LISTS batched)
    _brim_file_names(${src} tokens)
    set(key ${tokens})
    list(FILTER key INCLUDE REGEX "^#using:")
    list(SORT key)
    string(REPLACE ";" "," key "${key}")
    list(FILTER tokens EXCLUDE REGEX "^#using:")
    set(ids)
    foreach(t IN LISTS tokens)
      string(REGEX REPLACE "=.*" "" id "${t}")
      list(APPEND ids ${id})
    endforeach()
    # the emptiest group with room, of the same using-directives and
    # without a name of this file
    set(best 0)
    foreach(g RANGE 1 ${groups})
      if(size_${g} GREATER_EQUAL BRIMVALDEN_UNITY_BATCH
         OR (best AND NOT size_${g} LESS size_${best})
         OR (size_${g} GREATER 0 AND NOT "${key_${g}}" STREQUAL "${key}"))
        continue()
      endif()
      set(clash OFF)
      foreach(t id IN ZIP_LISTS tokens ids)
        if(id IN_LIST ids_${g} AND NOT (t MATCHES "=" AND t IN_LIST tokens_${g}))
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
    set(key_${best} "${key}")
    list(APPEND ids_${best} ${ids})
    list(APPEND tokens_${best} ${tokens})
    set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${target}_${best})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class of one file whose member's type is in that file's anonymous
  # namespace is fine; GCC warns about it when the file is included.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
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
