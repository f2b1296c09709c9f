voxarum_test(test_spectral SOURCES VoxarumFrame/DSP/FFTTest.cpp VoxarumFrame/DSP/SpectralMathTest.cpp)
voxarum_test(test_spectral_threads SOURCES VoxarumFrame/DSP/FFTConcurrencyTest.cpp CONCURRENCY)
