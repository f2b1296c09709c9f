voxarum_test(test_wav_loader
  SOURCES
    VoxarumFrame/DSP/WavFileTest.cpp
    VoxarumFrame/DSP/WavFrameOpsTest.cpp
    VoxarumFrame/DSP/WavInterpolateTest.cpp
    VoxarumFrame/DSP/WavFormulaTest.cpp
  LIBS talvin_engine)

voxarum_test(test_module_scripts
  SOURCES
    ObjectLibrary/WaveFiles/CommandParserTest.cpp
    VoxarumFrame/DSP/ModuleScriptTest.cpp
    ObjectLibrary/WaveFiles/WaveSourceTest.cpp
  LIBS talvin_engine)
