# The stress driver over the built VST 2 module: a program of its own (it counts heap use and forks), run with
# two fixed seeds in each mode. `make stress` runs it longer with a random seed. The ThreadSanitizer build runs
# the threaded mode alone, shorter: there the second thread's calls race the render if anything is shared
# without care.
# In the sanitised build the audio-thread mode renders 10 s of audio and the threaded mode 30 s, some 60 and 25 to 35
# CPU-seconds each: the four runs still meet every kind of host action that four runs of 30 s met, and reach all
# but 28 of the 15,622 lines of the module those reached (two other seeds at 30 s miss 25 of them).
find_package(Threads REQUIRED)
add_executable(vst2_stress QV_VST/stress/Vst2Stress.cpp QV_VST/stress/Vst2StressMain.cpp)
target_compile_options(vst2_stress PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(vst2_stress PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vst2_stress PRIVATE vst2_offline_host voxarum_heap_counter Threads::Threads)
add_dependencies(vst2_stress pindra3_vst2)
set_property(GLOBAL APPEND PROPERTY VOXARUM_TEST_PROGRAMS vst2_stress)

set(VOXARUM_STRESS_AUDIO_SECONDS 10 CACHE STRING "Seconds of audio each audio-thread stress test renders")
set(VOXARUM_STRESS_THREADED_SECONDS 30 CACHE STRING "Seconds of audio each threaded stress test renders")
set(VOXARUM_TSAN_STRESS_SECONDS 12 CACHE STRING "Seconds of audio the ThreadSanitizer stress test renders")
if(VOXARUM_TSAN)
  foreach(seed 1 20261213)
    set(name vst2_stress_threaded_tsan_${seed})
    add_test(NAME ${name}
             COMMAND vst2_stress --plugin=$<TARGET_FILE:pindra3_vst2> --seconds=${VOXARUM_TSAN_STRESS_SECONDS}
                     --seed=${seed} --log=${CMAKE_CURRENT_BINARY_DIR}/${name}.log --threaded)
    set_tests_properties(${name} PROPERTIES LABELS concurrency)
  endforeach()
  return()
endif()
foreach(seed 1 20261213)
  foreach(mode audio threaded)
    set(name vst2_stress_${mode}_${seed})
    set(flags --seconds=${VOXARUM_STRESS_AUDIO_SECONDS})
    if(mode STREQUAL "threaded")
      set(flags --seconds=${VOXARUM_STRESS_THREADED_SECONDS} --threaded)
    endif()
    add_test(NAME ${name}
             COMMAND vst2_stress --plugin=$<TARGET_FILE:pindra3_vst2> --seed=${seed}
                     --log=${CMAKE_CURRENT_BINARY_DIR}/${name}.log ${flags})
  endforeach()
endforeach()
