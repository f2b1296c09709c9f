target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_FilesystemObserver.cpp
  QV_Files/QV_FilesystemEventBatch.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Boost::filesystem fmt::fmt)
