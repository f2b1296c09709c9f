voxarum_test(test_sqlite SOURCES
  QV_Files/Sqlite/TextSplittingTest.cpp
  QV_Files/Sqlite/SqliteTest.cpp
  QV_Files/Sqlite/SqliteQueriesTest.cpp
  QV_Files/Sqlite/PresetListQueriesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_database SOURCES
  QV_Files/Database/PresetDatabaseTest.cpp
  QV_Files/Database/PresetRecordOrderTest.cpp
  QV_Files/Database/FirstStartsTest.cpp
  QV_Files/Sqlite/SqliteFaultVfs.cpp
  # its view manager double derives from the editor's view manager
  LIBS voxarum_view
)
voxarum_test(test_sqlite_log SOURCES QV_Files/Sqlite/SqliteLogTest.cpp LIBS voxarum_files)
# SQLite's fault-loop style over the wrapper: a VFS that fails the n-th file call.
voxarum_test(test_sqlite_fault_loop SOURCES QV_Files/Sqlite/SqliteFaultLoopTest.cpp QV_Files/Sqlite/SqliteFaultVfs.cpp
             LIBS voxarum_files)
voxarum_test(test_preset_library_fault_loop SOURCES QV_Files/Sqlite/PresetLibraryFaultLoopTest.cpp
             QV_Files/Sqlite/SqliteFaultVfs.cpp LIBS voxarum_view)
# 190 injection points, each a library opened, written and reopened: minutes on a small or busy machine.
if(TEST test_preset_library_fault_loop)  # not in the ThreadSanitizer build
  set_tests_properties(test_preset_library_fault_loop PROPERTIES TIMEOUT 1200)
endif()
