# The sources of the files layer, grouped by area. New files go into the group they belong to.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_ModuleTypeNames.cpp
  QV_Files/QV_PresetFormats.cpp
  QV_Files/QV_PresetHeader.cpp
  QV_Files/QV_FileKind.cpp
  QV_Files/QV_FavouritesFileInfo.cpp
  QV_Files/QV_PresetCompatibility.cpp
  QV_View/QV_ClipboardTypes.cpp
  # The SQLite wrapper of the preset library, its text splitting and the preset-list statement builders.
  QV_Files/QV_TextSplitting.cpp
  QV_Files/QV_SqliteExceptions.cpp
  QV_Files/QV_Sqlite.cpp
  QV_Files/QV_SqliteQueries.cpp
  QV_Files/QV_SqliteTransaction.cpp
  QV_Files/QV_PresetListQueries.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC
  nlohmann_json::nlohmann_json
  SQLite::SQLite3
  fmt::fmt
)
