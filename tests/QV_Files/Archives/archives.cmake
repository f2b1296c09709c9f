voxarum_test(test_archives SOURCES
  QV_Files/Archives/FileArchiveTest.cpp
  QV_Files/Archives/SoundsetConfigTest.cpp
  QV_Files/Archives/InstallPlanTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_archive_jobs SOURCES
  QV_Files/Archives/InstallJobTest.cpp
  QV_Files/Archives/UnpackPackJobTest.cpp
  QV_Files/Archives/VerifyJobTest.cpp
  QV_Files/Archives/ArchiveReceiverTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_archive_thread_context SOURCES QV_Files/Archives/ArchiveThreadContextTest.cpp LIBS voxarum_view
  CONCURRENCY)
# A program of its own: it takes over the file calls libzip writes through.
voxarum_test(test_archive_writer_fault_loop SOURCES QV_Files/Archives/ArchiveWriterFaultLoopTest.cpp LIBS voxarum_files
             AREA archive_faults)
