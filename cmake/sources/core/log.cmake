target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_STD_Arguments.cpp
  VoxarumFrame/QV_STD_Assert.cpp
  VoxarumFrame/QV_STD_Format.cpp
  VoxarumFrame/QV_STD_Log.cpp
  VoxarumFrame/QV_STD_LogDestination.cpp
  VoxarumFrame/QV_STD_NumberText.cpp
  VoxarumFrame/QV_STD_Scan.cpp
)
