target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Foundation/StandardFolders.cpp
  Platform/Foundation/FileAttributes.cpp
  Platform/Foundation/ProcessInfo.cpp
  Platform/Foundation/Trash.cpp
  Platform/Foundation/Workspace.cpp
)
