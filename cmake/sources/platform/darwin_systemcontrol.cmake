target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Darwin/SystemControl.cpp
)
