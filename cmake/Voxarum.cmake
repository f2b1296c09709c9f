# Shared build settings and helper functions.

set(VOXARUM_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# `make clang` keeps the code free of our warnings under both compilers by making them errors there.
option(VOXARUM_WERROR "Treat the project's warnings as errors" OFF)
if(VOXARUM_WERROR)
  list(APPEND VOXARUM_WARNINGS -Werror)
endif()

if(VOXARUM_SANITIZE)
  # GCC's "undefined" leaves out float-to-integer conversions that overflow: named on their own.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Every test program links most of the sanitised libraries: without position independence their relocation tables
  # go, and with compressed line tables the programs take a quarter less disk (the build folder 7.0 GB -> 5.7 GB).
  add_link_options(-Wl,--compress-debug-sections=zlib $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(VOXARUM_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz programs add the fuzzer's main when they link.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VOXARUM_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The clang check needs the compiler's warnings, not its code: sources are checked without code generation and the
# libraries hold empty objects, so nothing can link against them.
option(VOXARUM_SYNTAX_ONLY "Check the sources for warnings and errors only, without generating code" OFF)
if(VOXARUM_SYNTAX_ONLY)
  if(VOXARUM_TESTS OR VOXARUM_BENCH OR VOXARUM_FUZZ)
    message(FATAL_ERROR "VOXARUM_SYNTAX_ONLY builds no code to link: turn off VOXARUM_TESTS, VOXARUM_BENCH and VOXARUM_FUZZ")
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/syntax-only-compile ${CMAKE_C_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/syntax-only-compile ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

option(VOXARUM_UNITY "Compile the sources of each library and test program in unity batches (cheaper cold builds)" OFF)
# Precompiled headers go with unity builds: both pay off from cold, and ccache would not cache compiles using them.
option(VOXARUM_PCH "Precompile the headers most sources include" ${VOXARUM_UNITY})
set(CMAKE_UNITY_BUILD ${VOXARUM_UNITY})
# Most of a library unit's cold cost is generating the template code its sources share (strings, containers, paths)
# once more, so a library compiles in as few units as keep both cores of a small CI machine busy. File-local names
# must therefore differ across a library's sources (0 puts a whole library in one unit).
set(VOXARUM_UNITY_BATCH_SIZE 128 CACHE STRING "Most sources per unity batch of a library")
# Programs and modules outside the layers keep small batches: they are few sources each.
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
# Most of a test unit's cost is generating the same gtest and library template code again in each unit, so a test
# program compiles in even batches like a library. The sources of the view and framework test programs share units
# of many sources, so each keeps its own names in a namespace named after the file (0 puts all sources of a program
# in one unit).
set(VOXARUM_TEST_UNITY_BATCH_SIZE 128 CACHE STRING "Most sources per unity batch of a test program")
if(VOXARUM_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A unit includes its sources like headers; a test fixture in an anonymous namespace is fine all the same.
  list(APPEND VOXARUM_WARNINGS -Wno-subobject-linkage)
endif()

# Sources that cannot share a unit, listed by file name: Xlib's macros (None, Bool, Status, Success, ...) must not
# reach other sources.
set(VOXARUM_UNITY_EXCLUDED
  X11Cursor.cpp
  X11Display.cpp
  X11Dnd.cpp
  X11EventDecoder.cpp
  X11PopupMenu.cpp
  X11Window.cpp
  X11ScreenArea.cpp
  X11Clipboard.cpp
  X11CursorTest.cpp
  X11DndTest.cpp
  X11EventAllocationTest.cpp
  X11EventDecoderTest.cpp
  X11WindowTest.cpp
  X11ClipboardTest.cpp
  LinuxViewX11Test.cpp
  PopupMenuX11Test.cpp
  Vst2EditorX11Test.cpp
  KnobX11Test.cpp
  Vst2ProductEditorX11Test.cpp
  Vst2TerminalTest.cpp
  GesturesX11Test.cpp
  PresetListGesturesX11Test.cpp
  EditorIdleBench.cpp
)

# voxarum_unity_exclusions(<target>)
# Compiles the sources of <target> named in VOXARUM_UNITY_EXCLUDED on their own. Call it where <target> is defined.
function(voxarum_unity_exclusions target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    cmake_path(GET source FILENAME file)
    if(file IN_LIST VOXARUM_UNITY_EXCLUDED)
      set_property(SOURCE ${source} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# voxarum_even_unity_batches(<target> <most>)
# Splits the unity sources of <target> into the fewest batches of at most <most> sources, all of about one size:
# cut at a fixed size, a last batch of a few sources would pay for the shared headers and templates again, and one
# large batch left to the end of a build would keep only one core busy.
function(voxarum_even_unity_batches target most)
  if(most LESS_EQUAL 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(source ${sources})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT skip)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${most} - 1) / ${most}")
  math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# voxarum_unity_batches_apart(<target> <most> <folder>...)
# As voxarum_even_unity_batches, but the sources under the given folders (relative to the project) share a batch of
# their own, away from the rest. A program that uses none of them then links none of their code from the static
# library, as it would from single objects: the editor's control tests prove so for the view manager.
function(voxarum_unity_batches_apart target most)
  get_target_property(sources ${target} SOURCES)
  set(rest)
  foreach(source ${sources})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT source MATCHES "\\.cpp$" OR skip)
      continue()
    endif()
    set(apart OFF)
    foreach(folder ${ARGN})
      if(source MATCHES "^${folder}/")
        set(apart ON)
      endif()
    endforeach()
    if(apart)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_apart)
    else()
      list(APPEND rest ${source})
    endif()
  endforeach()
  list(LENGTH rest count)
  if(count EQUAL 0)
    return()
  endif()
  if(most LESS_EQUAL 0)
    set(size ${count})
  else()
    math(EXPR batches "(${count} + ${most} - 1) / ${most}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  endif()
  set(index 0)
  foreach(source ${rest})
    math(EXPR batch "${index} / ${size}")
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_${batch})
    math(EXPR index "${index} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# A faster linker where Debian has one; the compiler's default otherwise.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VOXARUM_HAS_LLD)
if(VOXARUM_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Headers nearly every source of a layer includes, compiled once per target.
set(VOXARUM_STD_PCH <algorithm> <atomic> <cmath> <cstring> <functional> <map> <memory> <string> <vector>)
set(VOXARUM_CORE_PCH ${VOXARUM_STD_PCH})
foreach(header Base/QV_STD.h Render/QV_ProcessBlock.h Parameters/QV_ParameterInfo.h AudioMan/QV_AudioMan.h)
  list(APPEND VOXARUM_CORE_PCH ${PROJECT_SOURCE_DIR}/VoxarumFrame/${header})
endforeach()

# voxarum_precompile_test_headers(<owner>) once, then voxarum_precompile_test_headers(<program>) per test program.
# The test framework and the core headers, compiled once for the owner and reused by the test programs (a
# precompiled header serves only targets compiled with the same flags, so all test programs but no library). The
# owner must carry no definition that only some programs have: a header compiled with a macro that a program lacks
# is dropped for that program, which then parses the headers' text in every unit.
function(voxarum_precompile_test_headers program)
  if(NOT VOXARUM_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY VOXARUM_TEST_PCH_OWNER)
  if(owner)
    target_precompile_headers(${program} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${program} PRIVATE <gtest/gtest.h> ${VOXARUM_CORE_PCH})
    set_property(GLOBAL PROPERTY VOXARUM_TEST_PCH_OWNER ${program})
  endif()
endfunction()

# Every layer library, so that `make clang` can build them all without the tests.
add_custom_target(voxarum_libraries)

# voxarum_layer(<target> <layer> [deps...])
# Creates a static library from the source list cmake/sources/<layer>.cmake, which adds its files with
# target_sources(${VOXARUM_TARGET} PRIVATE ...). A layer without a list yet is an interface target.
function(voxarum_layer target layer)
  set(list "${PROJECT_SOURCE_DIR}/cmake/sources/${layer}.cmake")
  if(EXISTS "${list}")
    add_library(${target} STATIC)
    target_compile_options(${target} PRIVATE ${VOXARUM_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
    # The core's precompiled header serves every layer above it: they compile with its flags and only add defines
    # and include folders its headers do not use, so one compile of it replaces one per library.
    if(NOT VOXARUM_PCH)
    elseif(layer STREQUAL platform)
      target_precompile_headers(${target} PRIVATE ${VOXARUM_STD_PCH})
    elseif(layer STREQUAL core)
      target_precompile_headers(${target} PRIVATE ${VOXARUM_CORE_PCH})
    else()
      target_precompile_headers(${target} REUSE_FROM voxarum_core)
    endif()
    add_dependencies(voxarum_libraries ${target})
    set(VOXARUM_TARGET ${target})
    include(${list})
    voxarum_unity_exclusions(${target})
    if(layer STREQUAL view)
      # The view manager and the rooms above it (its Linux form, its dialogs) stay out of the controls' batches.
      voxarum_unity_batches_apart(${target} ${VOXARUM_UNITY_BATCH_SIZE} QV_View/ViewMan QV_View/Linux QV_View/Dialogs)
    else()
      voxarum_even_unity_batches(${target} ${VOXARUM_UNITY_BATCH_SIZE})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# Source paths in assertion lines and logs read as the project records them ("VoxarumFrame/QV_STD.cpp").
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
