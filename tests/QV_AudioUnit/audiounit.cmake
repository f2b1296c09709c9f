voxarum_test(test_audiounit
  SOURCES
    QV_AudioUnit/AUEffectTest.cpp
    QV_AudioUnit/AUInstrumentTest.cpp
    QV_AudioUnit/AUPropertiesTest.cpp
  LIBS voxarum_audiounit)
