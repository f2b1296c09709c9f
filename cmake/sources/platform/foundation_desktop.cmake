target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Foundation/DesktopFolder.cpp
)
