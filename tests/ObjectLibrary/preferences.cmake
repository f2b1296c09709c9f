voxarum_test(test_preferences SOURCES
  ObjectLibrary/PreferenceFileTest.cpp
  ObjectLibrary/PreferencesViewTest.cpp
  QV_View/ScriptLineTest.cpp
  QV_Files/ReplacingFileTest.cpp
)
