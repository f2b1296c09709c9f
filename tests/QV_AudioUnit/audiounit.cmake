voxarum_test(test_audiounit
  SOURCES
    QV_AudioUnit/AUEffectTest.cpp
    QV_AudioUnit/AUInstrumentTest.cpp
    QV_AudioUnit/AUPropertiesTest.cpp
  LIBS voxarum_audiounit)

# Replaces the global allocation functions, so it is a program of its own.
voxarum_test(test_audiounit_allocation
  SOURCES
    QV_AudioUnit/AUAllocationTest.cpp
  LIBS voxarum_audiounit)

voxarum_test(test_audiounit_view
  SOURCES
    QV_AudioUnit/AUViewInterfaceTest.cpp
  LIBS voxarum_audiounit)
