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

# `vst2_effect_switch PLUGIN.so automation|parameter|state`: the pages the audio thread meets for the first time when
# the delay and reverb are switched on while a chord is held. Built without the sanitizers in the build of the module
# as it ships, whose memory alone it counts.
add_executable(vst2_effect_switch Vst2EffectSwitch.cpp)
target_compile_options(vst2_effect_switch PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(vst2_effect_switch PRIVATE vst2_offline_host Threads::Threads)
