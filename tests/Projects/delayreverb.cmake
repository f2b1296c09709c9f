voxarum_test(test_delayreverb
  SOURCES
    ObjectLibrary/QV_SampleDelayTest.cpp
    Projects/Talvin3/FastMathTest.cpp
    Projects/Talvin3/SvfZeroDelayTest.cpp
    Projects/Talvin3/DelayDspTest.cpp
    Projects/Talvin3/ModulatedDelayTest.cpp
    Projects/Talvin3/ReverbDspTest.cpp
  LIBS talvin_engine)
