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
voxarum_test(test_sqlite_log SOURCES QV_Files/SqliteLogTest.cpp LIBS voxarum_files)
# SQLite's fault-loop style over the wrapper: a VFS that fails the n-th file call.
voxarum_test(test_sqlite_fault_loop SOURCES QV_Files/SqliteFaultLoopTest.cpp QV_Files/SqliteFaultVfs.cpp LIBS voxarum_files)
voxarum_test(test_preset_library_fault_loop SOURCES QV_Files/PresetLibraryFaultLoopTest.cpp QV_Files/SqliteFaultVfs.cpp
             LIBS voxarum_view)
