voxarum_test(test_tags SOURCES
  QV_Files/MetaBlockParserTest.cpp
  QV_Files/MetaBlockWriterTest.cpp
  QV_Files/TagDescriptionTest.cpp
  QV_Files/TagsDatabaseTest.cpp
  QV_Files/NKSMappingTextTest.cpp
  LIBS voxarum_view
)
