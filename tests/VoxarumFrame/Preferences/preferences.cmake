voxarum_test(test_preferences SOURCES
  VoxarumFrame/Preferences/PreferenceFileTest.cpp
  VoxarumFrame/Preferences/PreferencesViewTest.cpp
  VoxarumFrame/Text/ScriptLineTest.cpp
  VoxarumFrame/Filesystem/ReplacingFileTest.cpp
)
