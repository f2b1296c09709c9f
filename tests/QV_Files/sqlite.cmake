voxarum_test(test_sqlite SOURCES
  QV_Files/TextSplittingTest.cpp
  QV_Files/SqliteTest.cpp
  QV_Files/SqliteQueriesTest.cpp
  QV_Files/PresetListQueriesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_database SOURCES
  QV_Files/PresetDatabaseTest.cpp
  # its view manager double derives from the editor's view manager
  LIBS voxarum_view
)
