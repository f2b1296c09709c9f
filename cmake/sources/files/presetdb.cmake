# The preset database: its files and schema, the object with its listeners and lock, and the row operations.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_PresetTiming.cpp
  QV_Files/QV_PresetDatabase.cpp
  QV_Files/QV_PresetDatabaseImpl.cpp
  QV_Files/QV_PresetDatabaseSchema.cpp
  QV_Files/QV_PresetDatabaseRows.cpp
  QV_Files/QV_PresetDatabaseHooks.cpp
  QV_View/QV_TimerClient.cpp
)
