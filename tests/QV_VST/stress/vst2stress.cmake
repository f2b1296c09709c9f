# The stress driver over the built VST 2 module: a program of its own (it counts heap use and forks), run with
# two fixed seeds in each mode. `make stress` runs it longer with a random seed. The ThreadSanitizer build runs
# the threaded mode alone, shorter: there the second thread's calls race the render if anything is shared
# without care.
find_package(Threads REQUIRED)
add_executable(vst2_stress QV_VST/stress/Vst2Stress.cpp QV_VST/stress/Vst2StressMain.cpp)
target_compile_options(vst2_stress PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(vst2_stress PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vst2_stress PRIVATE vst2_offline_host voxarum_heap_counter Threads::Threads)
add_dependencies(vst2_stress pindra3_vst2)
set_property(GLOBAL APPEND PROPERTY VOXARUM_TEST_PROGRAMS vst2_stress)

set(VOXARUM_STRESS_SECONDS 30 CACHE STRING "Seconds of audio each stress test renders")
set(VOXARUM_TSAN_STRESS_SECONDS 12 CACHE STRING "Seconds of audio the ThreadSanitizer stress test renders")
if(VOXARUM_TSAN)
  foreach(seed 1 20261213)
    set(name vst2_stress_threaded_tsan_${seed})
    add_test(NAME ${name}
             COMMAND vst2_stress --plugin=$<TARGET_FILE:pindra3_vst2> --seconds=${VOXARUM_TSAN_STRESS_SECONDS}
                     --seed=${seed} --log=${CMAKE_CURRENT_BINARY_DIR}/${name}.log --threaded)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1500 LABELS concurrency)
  endforeach()
  return()
endif()
foreach(seed 1 20261213)
  foreach(mode audio threaded)
    set(name vst2_stress_${mode}_${seed})
    set(flags)
    if(mode STREQUAL "threaded")
      set(flags --threaded)
    endif()
    add_test(NAME ${name}
             COMMAND vst2_stress --plugin=$<TARGET_FILE:pindra3_vst2> --seconds=${VOXARUM_STRESS_SECONDS} --seed=${seed}
                     --log=${CMAKE_CURRENT_BINARY_DIR}/${name}.log ${flags})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1500)
  endforeach()
endforeach()
