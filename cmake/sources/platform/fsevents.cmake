target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/FSEvents/InotifyStream.cpp
)
