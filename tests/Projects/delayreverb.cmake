voxarum_test(test_delayreverb
  SOURCES
    ObjectLibrary/QV_SampleDelayTest.cpp
    Projects/Talvin3/FastMathTest.cpp
    Projects/Talvin3/SvfZeroDelayTest.cpp
    Projects/Talvin3/DelayDspTest.cpp
    Projects/Talvin3/ModulatedDelayTest.cpp
    Projects/Talvin3/ReverbDspTest.cpp
    Projects/Talvin3/DelayModuleTest.cpp
    Projects/Talvin3/ReverbModuleTest.cpp
  LIBS talvin_engine)
voxarum_test(test_delayreverb_allocation SOURCES Projects/Talvin3/EffectRenderAllocationTest.cpp LIBS talvin_engine)
