# What a start does with a named pipe or a folder where it reads a file.
voxarum_test(test_start_files SOURCES
  QV_View/ViewMan/StartFilesTest.cpp
  LIBS voxarum_view
)
