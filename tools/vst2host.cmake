# The VST 2 host the plug-in tests, benchmarks and stress runs load the plug-in with.
add_library(vst2_offline_host STATIC Vst2Host.cpp)
target_compile_options(vst2_offline_host PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(vst2_offline_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(vst2_offline_host PUBLIC ${CMAKE_DL_LIBS})

# `vst2_chord PLUGIN.so OUT.wav`: a held chord through a module, as a WAV, with its peak and RMS. Its C++ runtime is
# linked in, so it runs where only the libraries a module may need are present.
add_executable(vst2_chord Vst2Chord.cpp WavWriter.cpp)
target_compile_options(vst2_chord PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(vst2_chord PRIVATE vst2_offline_host)
if(NOT VOXARUM_SANITIZE AND NOT VOXARUM_TSAN)
  target_link_options(vst2_chord PRIVATE -static-libstdc++ -static-libgcc)
endif()
