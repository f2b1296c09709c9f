voxarum_test(test_audio_preferences SOURCES
  VoxarumFrame/Preferences/AudioPrefItemsTest.cpp
  VoxarumFrame/Preferences/PreferencesAudioTest.cpp
  VoxarumFrame/Preferences/PreferencesAudioMidiTest.cpp
)
voxarum_test(test_audio_preferences_threads SOURCES VoxarumFrame/Preferences/PreferencesAudioThreadsTest.cpp
  CONCURRENCY)
