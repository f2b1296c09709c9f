# Shared build settings and helper functions.

set(VOXARUM_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# `make clang` keeps the code free of our warnings under both compilers by making them errors there.
option(VOXARUM_WERROR "Treat the project's warnings as errors" OFF)
if(VOXARUM_WERROR)
  list(APPEND VOXARUM_WARNINGS -Werror)
endif()

if(VOXARUM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VOXARUM_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Every layer library, so that `make clang` can build them all without the tests.
add_custom_target(voxarum_libraries)

# voxarum_layer(<target> <layer-folder> [deps...])
# Creates a static library from the fragments in cmake/sources/<layer-folder>/*.cmake. Each fragment adds its
# files with target_sources(${VOXARUM_TARGET} PRIVATE ...). A layer without fragments yet is an interface target.
function(voxarum_layer target layer)
  file(GLOB fragments CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/sources/${layer}/*.cmake")
  list(SORT fragments)
  if(fragments)
    add_library(${target} STATIC)
    target_compile_options(${target} PRIVATE ${VOXARUM_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
    add_dependencies(voxarum_libraries ${target})
    set(VOXARUM_TARGET ${target})
    foreach(fragment ${fragments})
      include(${fragment})
    endforeach()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# Source paths in assertion lines and logs read as the project records them ("VoxarumFrame/QV_STD.cpp").
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
