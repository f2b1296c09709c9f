voxarum_test(test_locale SOURCES
  QV_View/Locale/LocaleTest.cpp
  QV_View/Locale/LocaleSourcesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_key_value_list SOURCES
  QV_View/Objects/KeyValueListTest.cpp
  LIBS voxarum_view
)
