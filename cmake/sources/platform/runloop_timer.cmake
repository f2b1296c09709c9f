target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/CoreFoundation/RunLoopTimer.cpp
)
