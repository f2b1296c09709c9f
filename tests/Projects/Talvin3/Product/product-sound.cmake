voxarum_test(test_product_sound SOURCES Projects/Talvin3/Product/ProductSoundTest.cpp
  Projects/Talvin3/Product/WavWriterTest.cpp Projects/Talvin3/Product/ChunkChangesTest.cpp
             LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_default_patch SOURCES Projects/Talvin3/Product/DefaultPatchTest.cpp LIBS talvin_engine
  pindra3_offline_host)
voxarum_test(test_oscillator_output_guard SOURCES Projects/Talvin3/Oscillator/OscillatorOutputGuardTest.cpp
             LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_damaged_patches SOURCES Projects/Talvin3/Product/DamagedPatchTest.cpp LIBS talvin_engine
  pindra3_offline_host)
set_source_files_properties(Projects/Talvin3/Product/DamagedPatchTest.cpp PROPERTIES
                            COMPILE_DEFINITIONS VOXARUM_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
voxarum_test(test_damaged_state_threads SOURCES Projects/Talvin3/Product/DamagedStateThreadsTest.cpp
             LIBS talvin_engine pindra3_offline_host CONCURRENCY)
# Tests against the files in golden/; PINDRA3_WRITE_GOLDEN=1 rewrites those files instead.
voxarum_test(test_golden_render SOURCES Projects/Talvin3/Product/GoldenRenderTest.cpp
  Projects/Talvin3/Product/ParameterTableTest.cpp
             LIBS talvin_engine pindra3_offline_host)
set_source_files_properties(Projects/Talvin3/Product/GoldenRenderTest.cpp
  Projects/Talvin3/Product/ParameterTableTest.cpp PROPERTIES
                            COMPILE_DEFINITIONS PINDRA3_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden")
voxarum_test(test_parameter_threads SOURCES Projects/Talvin3/Product/ParameterThreadsTest.cpp
             LIBS talvin_engine pindra3_offline_host CONCURRENCY)
# The factory sound set and the default patch, played through the module as it ships: the plain Release build that
# the build makes (pindra3_plain_module, tests/QV_VST/vst2.cmake). One topic per folder of the set and one for the
# default patch, so that each stays light; test_factory_presets itself checks the loudness meter they use.
set(factory_presets "${PROJECT_SOURCE_DIR}/soundsets/Pindra3 Factory/Presets/Pindra3/Factory")
file(GLOB factory_groups LIST_DIRECTORIES true RELATIVE "${factory_presets}" CONFIGURE_DEPENDS "${factory_presets}/*")
voxarum_test(test_factory_presets SOURCES Projects/Talvin3/Product/FactoryPresetsTest.cpp LIBS vst2_offline_host
             PARTS ${factory_groups} DefaultPatch)
set_source_files_properties(Projects/Talvin3/Product/FactoryPresetsTest.cpp PROPERTIES COMPILE_DEFINITIONS
  "PINDRA3_SOUNDSETS_DIR=\"${PROJECT_SOURCE_DIR}/soundsets\";PINDRA3_PLAIN_MODULE=\"${CMAKE_BINARY_DIR}/plugin-plain/vst/Pindra3.so\"")
foreach(group ${factory_groups} DefaultPatch)
  string(TOLOWER "test_factory_presets_${group}" topic)
  if(TEST ${topic})
    set_tests_properties(${topic} PROPERTIES FIXTURES_REQUIRED vst2_plain_module)
  endif()
endforeach()
# Every rate a host may set from 22.05 to 192 kHz, through the module as it ships: echoes, tails and a chord's first
# milliseconds as at 48 kHz, and a clean log.
voxarum_test(test_module_sample_rates SOURCES Projects/Talvin3/Product/SampleRatesTest.cpp LIBS vst2_offline_host)
set_source_files_properties(Projects/Talvin3/Product/SampleRatesTest.cpp PROPERTIES COMPILE_DEFINITIONS
  "PINDRA3_PLAIN_MODULE=\"${CMAKE_BINARY_DIR}/plugin-plain/vst/Pindra3.so\"")
if(TEST test_module_sample_rates)
  set_tests_properties(test_module_sample_rates PROPERTIES FIXTURES_REQUIRED vst2_plain_module)
endif()
