# The VST 2 host the plug-in tests, benchmarks and stress runs load the plug-in with.
add_library(vst2_offline_host STATIC Vst2Host.cpp)
target_compile_options(vst2_offline_host PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(vst2_offline_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(vst2_offline_host PUBLIC ${CMAKE_DL_LIBS})
