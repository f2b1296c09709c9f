voxarum_test(test_files SOURCES
  QV_Files/FilesystemSupportTest.cpp
  QV_Files/FilesystemWorkspaceTest.cpp
  QV_Files/StandardFoldersTest.cpp
  QV_Files/FileViewTest.cpp
  QV_Files/RiffContainerTest.cpp
  QV_View/CompareLikeFinderTest.cpp
)
