voxarum_test(test_archives SOURCES
  QV_Files/FileArchiveTest.cpp
  QV_Files/SoundsetConfigTest.cpp
  QV_Files/InstallPlanTest.cpp
  LIBS voxarum_files
)
