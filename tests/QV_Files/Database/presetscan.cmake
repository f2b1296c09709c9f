voxarum_test(test_preset_scan SOURCES
  QV_Files/Database/PresetScanTest.cpp
  QV_Files/Database/PresetFolderCacheTest.cpp
  QV_Files/Database/StaleFilesTest.cpp
  LIBS voxarum_files
  CONCURRENCY
)
voxarum_test(test_preset_library_failures SOURCES
  QV_Files/Database/PresetLibraryFailuresTest.cpp
  LIBS voxarum_files
  CONCURRENCY
)
# Two processes on one library for a bounded time (`make library-trial`); built with the tests, never run by ctest.
add_executable(preset_library_trial QV_Files/Database/PresetLibraryTrial.cpp)
target_compile_options(preset_library_trial PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(preset_library_trial PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/QV_Files)
target_link_libraries(preset_library_trial PRIVATE voxarum_test_support voxarum_files)
# Kills (SIGKILL) during every kind of library change, one or two processes at a time, and checks after each that
# nothing was lost (`make crash-trial`, part of `make stress`); built with the tests, never run by ctest.
add_executable(preset_library_crash_trial QV_Files/Database/PresetLibraryCrashTrial.cpp)
target_compile_options(preset_library_crash_trial PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(preset_library_crash_trial PRIVATE voxarum_test_support voxarum_files)
# A start while another process holds what it needs and is stopped: each instance in a process of its own.
voxarum_test(test_library_waits SOURCES QV_Files/Database/OtherProcessHoldsTest.cpp LIBS voxarum_view)
