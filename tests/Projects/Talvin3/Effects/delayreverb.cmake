voxarum_test(test_delayreverb
  SOURCES
    VoxarumFrame/Voices/QV_SampleDelayTest.cpp
    Projects/Talvin3/Oscillator/FastMathTest.cpp
    Projects/Talvin3/Effects/SvfZeroDelayTest.cpp
    Projects/Talvin3/Effects/DelayDspTest.cpp
    Projects/Talvin3/Effects/ModulatedDelayTest.cpp
    Projects/Talvin3/Effects/ReverbDspTest.cpp
    Projects/Talvin3/Effects/ReverbDecayMeasure.cpp
    Projects/Talvin3/Effects/DelayModuleTest.cpp
    Projects/Talvin3/Effects/ReverbModuleTest.cpp
  LIBS talvin_engine)
voxarum_test(test_delayreverb_allocation SOURCES Projects/Talvin3/Effects/EffectRenderAllocationTest.cpp LIBS
  talvin_engine)
