# The corpora of the fuzz targets, replayed through the same entries (seconds, not a fuzz run).
voxarum_test(test_fuzz_replay SOURCES fuzz/FuzzReplayTest.cpp LIBS voxarum_fuzz_targets)
set_source_files_properties(fuzz/FuzzReplayTest.cpp PROPERTIES COMPILE_DEFINITIONS
  "VOXARUM_FUZZ_FOUND=\"${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz-found\"")
