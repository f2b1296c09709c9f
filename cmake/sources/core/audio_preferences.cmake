target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/SmartEnum.cpp
  ObjectLibrary/QV_AudioPrefItems.cpp
  ObjectLibrary/QV_PreferencesAudio.cpp
  ObjectLibrary/QV_PreferencesAudioMidi.cpp
  ObjectLibrary/QV_AudioPreferenceExtractor.cpp
)
