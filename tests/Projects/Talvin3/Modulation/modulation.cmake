voxarum_test(test_modulation
  SOURCES
    VoxarumFrame/Parameters/ParameterProcessorTest.cpp
    Projects/Talvin3/Modulation/ModMatrixTest.cpp
    Projects/Talvin3/Modulation/CCControlModuleTest.cpp
  LIBS talvin_engine)
voxarum_test(test_modulation_allocation
  SOURCES
    Projects/Talvin3/Modulation/ModulationAllocationTest.cpp
  LIBS talvin_engine)
