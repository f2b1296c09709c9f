voxarum_test(test_wav_loader
  SOURCES
    VoxarumFrame/WavFileTest.cpp
    VoxarumFrame/WavFrameOpsTest.cpp
    VoxarumFrame/WavInterpolateTest.cpp
    VoxarumFrame/WavFormulaTest.cpp
  LIBS talvin_engine)
