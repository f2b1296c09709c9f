voxarum_test(test_modulation
  SOURCES
    Projects/Talvin3/ParameterProcessorTest.cpp
    Projects/Talvin3/ModMatrixTest.cpp
    Projects/Talvin3/CCControlModuleTest.cpp
  LIBS talvin_engine)
voxarum_test(test_modulation_allocation
  SOURCES
    Projects/Talvin3/ModulationAllocationTest.cpp
  LIBS talvin_engine)
