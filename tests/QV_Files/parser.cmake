voxarum_test(test_preset_parser SOURCES
  QV_Files/ModuleTypeNamesTest.cpp
  QV_Files/PresetFileKindTest.cpp
  QV_Files/PresetCompatibilityTest.cpp
  LIBS voxarum_view
)
