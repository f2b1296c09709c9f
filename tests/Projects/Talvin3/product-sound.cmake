voxarum_test(test_product_sound SOURCES Projects/Talvin3/ProductSoundTest.cpp Projects/Talvin3/WavWriterTest.cpp
             LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_default_patch SOURCES Projects/Talvin3/DefaultPatchTest.cpp LIBS talvin_engine pindra3_offline_host)
voxarum_test(test_oscillator_output_guard SOURCES Projects/Talvin3/OscillatorOutputGuardTest.cpp
             LIBS talvin_engine pindra3_offline_host)
