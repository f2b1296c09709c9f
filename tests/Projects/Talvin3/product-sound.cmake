voxarum_test(test_product_sound SOURCES Projects/Talvin3/ProductSoundTest.cpp Projects/Talvin3/WavWriterTest.cpp
             LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_default_patch SOURCES Projects/Talvin3/DefaultPatchTest.cpp LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_oscillator_output_guard SOURCES Projects/Talvin3/OscillatorOutputGuardTest.cpp
             LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_damaged_patches SOURCES Projects/Talvin3/DamagedPatchTest.cpp LIBS talvin_engine pindra3_offline_host)
if(TARGET test_damaged_patches)
  target_compile_definitions(test_damaged_patches PRIVATE VOXARUM_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
endif()
voxarum_test(test_damaged_state_threads SOURCES Projects/Talvin3/DamagedStateThreadsTest.cpp
             LIBS talvin_engine pindra3_offline_host CONCURRENCY)
