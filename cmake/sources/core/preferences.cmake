target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_Preferences.cpp
  ObjectLibrary/QV_PreferencesView.cpp
  QV_View/QV_ScriptLine.cpp
  QV_Files/QV_ReplacingFile.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Boost::filesystem fmt::fmt)
