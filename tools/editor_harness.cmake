# The editor harness (tests, benchmarks and the viewer link it): an engine with no host under the editor in an
# offscreen or X11 window, the test skin in a temporary root, a fake clock, and the event script.
add_library(pindra3_editor_harness STATIC EditorHarness/EventScript.cpp)
target_compile_options(pindra3_editor_harness PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(pindra3_editor_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(pindra3_editor_harness PUBLIC voxarum_view)
add_dependencies(voxarum_libraries pindra3_editor_harness)
