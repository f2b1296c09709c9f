voxarum_test(test_tags SOURCES
  QV_Files/MetaBlockParserTest.cpp
  LIBS voxarum_files
)
