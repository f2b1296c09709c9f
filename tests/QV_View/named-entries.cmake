voxarum_test(test_named_entries
  SOURCES
    QV_View/QV_NamedEntryRegistryTest.cpp
  LIBS talvin_engine)
