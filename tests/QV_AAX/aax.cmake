voxarum_test(test_aax
  SOURCES
    QV_AAX/AAXDescribeTest.cpp
    QV_AAX/AAXParametersTest.cpp
    QV_AAX/AAXProcessTest.cpp
  LIBS voxarum_aax)

# Replaces the global allocation functions, so it is a program of its own.
voxarum_test(test_aax_allocation
  SOURCES
    QV_AAX/AAXProcessAllocationTest.cpp
  LIBS voxarum_aax)

voxarum_test(test_aax_view
  SOURCES
    QV_AAX/AAXEffectGUITest.cpp
    QV_AAX/AAXViewInterfaceTest.cpp
  LIBS voxarum_aax)
