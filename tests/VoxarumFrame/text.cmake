voxarum_test(test_text SOURCES
  VoxarumFrame/TextTest.cpp
  VoxarumFrame/EscapeTest.cpp
  VoxarumFrame/UnicodeTest.cpp
  VoxarumFrame/FileNameTest.cpp
)
