voxarum_test(test_text SOURCES
  VoxarumFrame/Base/TextTest.cpp
  VoxarumFrame/Base/EscapeTest.cpp
  VoxarumFrame/Base/UnicodeTest.cpp
  VoxarumFrame/PresetFiles/FileNameTest.cpp
)
