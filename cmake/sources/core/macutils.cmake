target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_MacUtils.cpp
  VoxarumFrame/QV_Cocoa.cpp
  VoxarumFrame/QV_CommandFlags.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Boost::filesystem fmt::fmt)
