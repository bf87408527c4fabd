# One static library per engine package: Inc/ (with its room folders) is
# public, Src/ private. A package whose folder does not exist yet is skipped;
# a folder that exists but holds no source is a mistake and stops the
# configure.
function(ashgrove_package NAME DIR)
  if(NOT IS_DIRECTORY ${DIR})
    return()
  endif()
  file(GLOB_RECURSE _cpps CONFIGURE_DEPENDS ${DIR}/Src/*.cpp)
  if(NOT _cpps)
    message(FATAL_ERROR "package ${NAME}: ${DIR} exists but has no Src/*.cpp; add its sources or remove the folder")
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/Src/*.h ${DIR}/Inc/*.h ${DIR}/Inc/*.inl)
  add_library(${NAME} STATIC ${_cpps} ${_srcs})
  target_include_directories(${NAME} PUBLIC ${DIR}/Inc PRIVATE ${DIR}/Src)
  # A package in rooms keeps each room's public headers in Inc/<Room>/, beside
  # its sources in Src/<Room>/: every room folder is public too, so a header
  # is included by its name alone wherever it lives.
  file(GLOB _rooms LIST_DIRECTORIES true CONFIGURE_DEPENDS ${DIR}/Inc/*)
  foreach(_room ${_rooms})
    if(IS_DIRECTORY ${_room})
      target_include_directories(${NAME} PUBLIC ${_room})
    endif()
  endforeach()
  target_link_libraries(${NAME} PUBLIC ${ARGN})
  # The umbrella header, precompiled: every source includes it first anyway.
  # A package in rooms is the exception: its sources include the rooms'
  # headers they use, so only the Core's umbrella, which every one of them
  # reads, is precompiled; a room's header then rebuilds only its users.
  file(GLOB _inc_entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${DIR}/Inc/*)
  set(_in_rooms FALSE)
  foreach(_entry ${_inc_entries})
    if(IS_DIRECTORY ${_entry})
      set(_in_rooms TRUE)
    endif()
  endforeach()
  if(_in_rooms)
    target_precompile_headers(${NAME} PRIVATE ${CMAKE_SOURCE_DIR}/engine/Core/Inc/Core.h)
  elseif(EXISTS ${DIR}/Inc/${NAME}.h)
    target_precompile_headers(${NAME} PRIVATE ${DIR}/Inc/${NAME}.h)
  endif()
  file(GLOB_RECURSE _public CONFIGURE_DEPENDS ${DIR}/Inc/*.h)
  ashgrove_header_check(${NAME} ${NAME} ${_public})
endfunction()

# Every public header compiles on its own: one translation unit per header
# that includes only that header, built with the target USING (for its
# include paths and definitions) as target <NAME>HeaderCheck, part of the
# normal build. Unoptimised: only the parse matters.
function(ashgrove_header_check NAME USING)
  set(_units)
  foreach(_h ${ARGN})
    get_filename_component(_base ${_h} NAME_WE)
    set(_unit ${CMAKE_BINARY_DIR}/HeaderCheck/${NAME}/${_base}.cpp)
    set(_text "#include \"${_h}\"\n")
    if(EXISTS ${_unit})
      file(READ ${_unit} _old)
    else()
      set(_old "")
    endif()
    if(NOT _old STREQUAL _text)
      file(WRITE ${_unit} ${_text})
    endif()
    list(APPEND _units ${_unit})
  endforeach()
  if(NOT _units)
    return()
  endif()
  add_library(${NAME}HeaderCheck OBJECT ${_units})
  target_link_libraries(${NAME}HeaderCheck PRIVATE ${USING})
  target_compile_options(${NAME}HeaderCheck PRIVATE -O0 -g0)
endfunction()

# The fixtures' library, the test main and the precompiled header of the
# layer of test fixtures LAYER (Core, Engine or Program: tests/Support),
# into SUPPORT, MAIN and HEADERS.
function(ashgrove_test_layer LAYER SUPPORT MAIN HEADERS)
  if(LAYER STREQUAL "Core")
    set(${SUPPORT} CoreTestSupport PARENT_SCOPE)
    set(${MAIN} CoreTestMain PARENT_SCOPE)
    set(${HEADERS} CoreTestHeaders PARENT_SCOPE)
  elseif(LAYER STREQUAL "Engine")
    set(${SUPPORT} EngineTestSupport PARENT_SCOPE)
    set(${MAIN} EngineTestMain PARENT_SCOPE)
    set(${HEADERS} TestHeaders PARENT_SCOPE)
  elseif(LAYER STREQUAL "Program")
    set(${SUPPORT} TestSupport PARENT_SCOPE)
    set(${MAIN} TestMain PARENT_SCOPE)
    set(${HEADERS} TestHeaders PARENT_SCOPE)
  else()
    message(FATAL_ERROR "test layer ${LAYER}: not Core, Engine or Program")
  endif()
endfunction()

# One test program per package, every file of tests/<Package>/ in it,
# linked with the fixtures of LAYER, the layer of the packages it sits on
# (ashgrove_test_layer), and the targets that follow.
function(ashgrove_tests PACKAGE LAYER)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${PACKAGE}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  ashgrove_test_layer(${LAYER} _support _main _headers)
  add_executable(${PACKAGE}Tests ${_srcs})
  target_include_directories(${PACKAGE}Tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${PACKAGE})
  target_link_libraries(${PACKAGE}Tests PRIVATE ${PACKAGE} ${_support} ${_main} ${ARGN})
  # One precompiled header serves every test program of the layers on the
  # engine, one smaller the Core's (ashgrove_test_headers).
  if(TARGET ${_headers})
    target_precompile_headers(${PACKAGE}Tests REUSE_FROM ${_headers})
  endif()
  # Compiled eight files to a unit: each unit loads the precompiled header and
  # instantiates GoogleTest's templates once, not once per file, which took
  # most of a test file's compile. A file whose helpers share names with its
  # neighbours' is kept out (SKIP_UNITY_BUILD_INCLUSION, tests/CMakeLists.txt).
  # In a unit, gcc takes each file but the first for a header and warns of
  # every fixture in an unnamed namespace that a test derives from; each file
  # still sits in one unit only, so that warning says nothing here.
  set_target_properties(${PACKAGE}Tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${PACKAGE}Tests PRIVATE ${ASHGROVE_TEST_PCH_FLAGS}
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  gtest_discover_tests(${PACKAGE}Tests WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${PACKAGE} DISCOVERY_TIMEOUT 60)
endfunction()

# The umbrella headers, as their packages precompile them, of the packages
# named that exist, in their order, into the variable OUT.
function(ashgrove_umbrella_headers OUT)
  set(_headers)
  foreach(_pkg ${ARGN})
    if(TARGET ${_pkg})
      get_target_property(_umbrella ${_pkg} PRECOMPILE_HEADERS)
      if(_umbrella)
        list(APPEND _headers ${_umbrella})
      endif()
    endif()
  endforeach()
  set(${OUT} ${_headers} PARENT_SCOPE)
endfunction()

# GoogleTest and the umbrella headers of a layer's packages, precompiled
# once for all its test programs: nearly every test includes its package's
# umbrella, and parsing the engine's alone took a third of each test's
# compile. One header for the layers on the engine, not one per program,
# since each copy cost seconds to build and a hundred megabytes or more of
# disk; one of the Core's packages alone, so that their tests build without
# the engine. Built by the object library NAME from the packages named
# (those that exist), in their order, with the fixtures SUPPORT; a test
# program reuses it with ashgrove_tests. Through a precompiled header, GCC
# 12 reports its known false bounds and overflow positives inside the
# standard library's string copies as if they were in the tests: those stay
# quiet in the tests.
function(ashgrove_test_headers NAME SUPPORT)
  ashgrove_umbrella_headers(_umbrellas ${ARGN})
  set(_headers <gtest/gtest.h> ${_umbrellas})
  set(_packages)
  foreach(_pkg ${ARGN})
    if(TARGET ${_pkg})
      list(APPEND _packages ${_pkg})
    endif()
  endforeach()
  set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.cpp)
  if(NOT EXISTS ${_unit})
    file(WRITE ${_unit} "// Only builds the tests' precompiled header.\n")
  endif()
  add_library(${NAME} OBJECT ${_unit})
  target_link_libraries(${NAME} PRIVATE ${_packages} ${SUPPORT})
  target_precompile_headers(${NAME} PRIVATE ${_headers})
  target_compile_options(${NAME} PRIVATE ${ASHGROVE_TEST_PCH_FLAGS})
endfunction()

# One platform stand-in family: every platform/<FAMILY>/*.cpp in target
# Platform::<FAMILY> (a header-only family is an interface target), linked
# to the targets that follow, and added to the convenience target Platform.
function(ashgrove_platform_family FAMILY)
  set(_dir ${CMAKE_SOURCE_DIR}/platform/${FAMILY})
  if(NOT IS_DIRECTORY ${_dir})
    message(FATAL_ERROR "platform family ${FAMILY}: no folder ${_dir}")
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${_dir}/*.cpp)
  set(_target Platform_${FAMILY})
  if(_srcs)
    add_library(${_target} STATIC ${_srcs})
    target_include_directories(${_target} PUBLIC ${CMAKE_SOURCE_DIR}/platform)
    target_link_libraries(${_target} PUBLIC ${ARGN})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${CMAKE_SOURCE_DIR}/platform)
    target_link_libraries(${_target} INTERFACE ${ARGN})
  endif()
  add_library(Platform::${FAMILY} ALIAS ${_target})
  target_link_libraries(Platform INTERFACE ${_target})
  file(GLOB _public CONFIGURE_DEPENDS ${_dir}/*.h)
  ashgrove_header_check(Platform_${FAMILY} ${_target} ${_public})
endfunction()

# Adds the sources that follow to every program (executable) defined in the
# folder DIR of this build or below it.
function(ashgrove_add_to_programs DIR)
  get_property(_targets DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_sources(${_target} PRIVATE ${ARGN})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
  foreach(_subdir ${_subdirs})
    ashgrove_add_to_programs(${_subdir} ${ARGN})
  endforeach()
endfunction()

# The packages' include rules, kept by the test Build.IncludeRules: every
# include names its header, a package includes only the packages below it in
# their order, another package's header is included only if it is public (its
# umbrella or one named in cmake/PublicHeaders.txt), and no public header
# passes a platform header on. Each breach is named once, by file and line.
function(ashgrove_include_check)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME Build.IncludeRules
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/check-includes.py ${CMAKE_SOURCE_DIR})
endfunction()

# The docs' names, kept by the test Build.DocsNameWhatExists: every test,
# script mode, setting and file the README and the docs give exists. Each
# that does not is named by its page and line.
function(ashgrove_docs_check)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME Build.DocsNameWhatExists
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/check-docs.py ${CMAKE_SOURCE_DIR})
endfunction()
