voxarum_test(test_wav_loader
  SOURCES
    VoxarumFrame/WavFileTest.cpp
    VoxarumFrame/WavFrameOpsTest.cpp
    VoxarumFrame/WavInterpolateTest.cpp
    VoxarumFrame/WavFormulaTest.cpp
  LIBS talvin_engine)

voxarum_test(test_module_scripts
  SOURCES
    VoxarumFrame/CommandParserTest.cpp
    VoxarumFrame/ModuleScriptTest.cpp
    VoxarumFrame/WaveSourceTest.cpp
  LIBS talvin_engine)
