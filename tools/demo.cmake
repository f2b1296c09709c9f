# The offline rendering kit the demo, the whole-product tests and the benchmarks share (host, phrase, WAV
# writer), and the demo renderer.
add_library(pindra3_offline_host STATIC OfflineHost.cpp DemoPhrase.cpp PhraseRender.cpp WavWriter.cpp)
target_compile_options(pindra3_offline_host PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(pindra3_offline_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pindra3_offline_host PUBLIC talvin_engine)
add_dependencies(voxarum_libraries pindra3_offline_host)

add_executable(pindra3_demo Pindra3Demo.cpp)
target_compile_options(pindra3_demo PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(pindra3_demo PRIVATE pindra3_offline_host)

