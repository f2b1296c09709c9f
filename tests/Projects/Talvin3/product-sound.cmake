voxarum_test(test_product_sound SOURCES Projects/Talvin3/ProductSoundTest.cpp Projects/Talvin3/WavWriterTest.cpp
             LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_default_patch SOURCES Projects/Talvin3/DefaultPatchTest.cpp LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_oscillator_output_guard SOURCES Projects/Talvin3/OscillatorOutputGuardTest.cpp
             LIBS talvin_engine pindra3_offline_host)
# Tests against the files in golden/; PINDRA3_WRITE_GOLDEN=1 rewrites those files instead.
voxarum_test(test_golden_render SOURCES Projects/Talvin3/GoldenRenderTest.cpp Projects/Talvin3/ParameterTableTest.cpp
             LIBS talvin_engine pindra3_offline_host)
if(TARGET test_golden_render)
  target_compile_definitions(test_golden_render PRIVATE PINDRA3_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden")
endif()
