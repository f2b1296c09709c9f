voxarum_test(test_tags SOURCES
  QV_Files/Tags/MetaBlockParserTest.cpp
  QV_Files/Tags/MetaBlockWriterTest.cpp
  QV_Files/Tags/TagDescriptionTest.cpp
  QV_Files/Tags/TagsDatabaseTest.cpp
  QV_Files/Tags/TagsDatabaseBuildTest.cpp
  QV_Files/Formats/NKSMappingTextTest.cpp
  QV_Files/Sqlite/SqliteFaultVfs.cpp
  LIBS voxarum_view
)
