# The preset browser's folder tree and list items, with the clipboard, menu, alert and view-manager services they
# call, and zip export of folders.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_PresetListItem.cpp
  QV_Files/QV_PresetFolder.cpp
  QV_Files/QV_PresetFolder_DragOut.cpp
  QV_Files/QV_PresetFolder_Menus.cpp
  QV_Files/QV_DroppedPresetPaths.cpp
  QV_Files/QV_ModulePresetList.cpp
  QV_View/QV_Clipboard.cpp
  QV_View/QV_Menu.cpp
  QV_View/QV_Alerts.cpp
  QV_View/QV_CompareNamesLocalized.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC PkgConfig::LIBZIP PkgConfig::UTF8PROC fmt::fmt)
