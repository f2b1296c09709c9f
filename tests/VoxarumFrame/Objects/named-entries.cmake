voxarum_test(test_named_entries
  SOURCES
    VoxarumFrame/Objects/QV_NamedEntryRegistryTest.cpp)
