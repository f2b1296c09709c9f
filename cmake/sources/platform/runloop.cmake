target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/CoreFoundation/RunLoop.cpp
)
