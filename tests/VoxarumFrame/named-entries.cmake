voxarum_test(test_named_entries
  SOURCES
    VoxarumFrame/QV_NamedEntryRegistryTest.cpp)
