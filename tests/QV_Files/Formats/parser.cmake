voxarum_test(test_preset_parser SOURCES
  QV_Files/Formats/ModuleTypeNamesTest.cpp
  QV_Files/Formats/PresetFileKindTest.cpp
  QV_Files/Formats/PresetCompatibilityTest.cpp
  LIBS voxarum_view
)
