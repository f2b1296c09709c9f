voxarum_test(test_archives SOURCES
  QV_Files/FileArchiveTest.cpp
  QV_Files/SoundsetConfigTest.cpp
  QV_Files/InstallPlanTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_archive_jobs SOURCES
  QV_Files/InstallJobTest.cpp
  QV_Files/UnpackPackJobTest.cpp
  QV_Files/VerifyJobTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_archive_thread_context SOURCES QV_Files/ArchiveThreadContextTest.cpp LIBS voxarum_view CONCURRENCY)
# A program of its own: it takes over the file calls libzip writes through.
voxarum_test(test_archive_writer_fault_loop SOURCES QV_Files/ArchiveWriterFaultLoopTest.cpp LIBS voxarum_files
             AREA archive_faults)
