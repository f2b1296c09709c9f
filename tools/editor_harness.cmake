# The editor harness (tests, benchmarks and the viewer link it): an engine with no host under the editor in an
# offscreen or X11 window, a skin (the tests' own unless told) in a temporary root, a fake clock, and the event script.
add_library(pindra3_editor_harness STATIC
  EditorHarness/EventScript.cpp
  EditorHarness/SkinRoot.cpp
  EditorHarness/Harness.cpp
)
target_compile_options(pindra3_editor_harness PRIVATE ${VOXARUM_WARNINGS})
# The stand-in control types and the test font's path come from the tests' support headers.
target_include_directories(pindra3_editor_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}
  PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(pindra3_editor_harness PUBLIC PINDRA3_TEST_SKIN_DIR="${PROJECT_SOURCE_DIR}/tests/skin"
  PINDRA3_PRODUCT_SKIN_DIR="${PROJECT_SOURCE_DIR}/skin")
target_link_libraries(pindra3_editor_harness PUBLIC voxarum_view PkgConfig::CAIRO)
add_dependencies(voxarum_libraries pindra3_editor_harness)

# `make viewer`: the editor in an X11 window for a person to look and click.
add_executable(pindra3_editor_viewer EditorViewer/EditorViewer.cpp)
target_compile_options(pindra3_editor_viewer PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(pindra3_editor_viewer PRIVATE pindra3_editor_harness)

# `pindra3_resources SKIN OUT`: the product's resource folder, as `make package` and `make install-plugin` ship it.
add_executable(pindra3_resources ProductResources.cpp)
target_compile_options(pindra3_resources PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(pindra3_resources PRIVATE pindra3_editor_harness talvin_engine)

# `pindra3_browser_list`: what the installed product's preset browser lists for the user who runs it, with the
# presets' tags (the real-host install test runs it as that user).
add_executable(pindra3_browser_list BrowserList.cpp)
target_compile_options(pindra3_browser_list PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(pindra3_browser_list PRIVATE pindra3_editor_harness talvin_engine)
