target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_ModuleTypeNames.cpp
  QV_Files/QV_PresetFormats.cpp
  QV_Files/QV_PresetHeader.cpp
  QV_Files/QV_FileKind.cpp
  QV_Files/QV_FavouritesFileInfo.cpp
  QV_Files/QV_PresetCompatibility.cpp
  QV_View/QV_ClipboardTypes.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC nlohmann_json::nlohmann_json)
