target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_FileTree.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Boost::filesystem)
