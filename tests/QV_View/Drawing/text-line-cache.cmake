voxarum_test(test_text_line_cache SOURCES
  QV_View/Drawing/TextLineCacheTest.cpp
  LIBS voxarum_view
)
