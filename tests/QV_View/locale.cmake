voxarum_test(test_locale SOURCES
  QV_View/LocaleTest.cpp
  QV_View/LocaleSourcesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_key_value_list SOURCES
  QV_View/KeyValueListTest.cpp
  LIBS voxarum_view
)
