voxarum_test(test_files SOURCES
  VoxarumFrame/Filesystem/FilesystemSupportTest.cpp
  VoxarumFrame/Filesystem/FilesystemWorkspaceTest.cpp
  VoxarumFrame/Filesystem/StandardFoldersTest.cpp
  VoxarumFrame/Filesystem/FileViewTest.cpp
  VoxarumFrame/Filesystem/WaitingFileLockTest.cpp
  VoxarumFrame/PresetFiles/RiffContainerTest.cpp
  VoxarumFrame/Text/CompareLikeFinderTest.cpp
)
