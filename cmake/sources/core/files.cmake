target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_FilesystemSupport.cpp
  QV_Files/QV_FilesystemListing.cpp
  QV_Files/QV_FilesystemWorkspace.cpp
  QV_Files/QV_StandardFolders.cpp
  QV_Files/QV_ProductDirectory.cpp
  QV_Files/QV_FileView.cpp
  QV_Files/QV_FileMap.cpp
  QV_Files/QV_FileLock.cpp
  QV_View/QV_CompareLikeFinder.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Boost::filesystem Boost::iostreams ZLIB::ZLIB fmt::fmt PkgConfig::UTF8PROC)
