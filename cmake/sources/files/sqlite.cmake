# The SQLite wrapper of the preset library, its text splitting and the preset-list statement builders.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_TextSplitting.cpp
  QV_Files/QV_SqliteExceptions.cpp
  QV_Files/QV_Sqlite.cpp
  QV_Files/QV_SqliteQueries.cpp
  QV_Files/QV_SqliteTransaction.cpp
  QV_Files/QV_PresetListQueries.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC SQLite::SQLite3 fmt::fmt)
