# The per-instance audio manager: life cycle, idle timer, preferences, stop watch and the process-wide records.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioMan.cpp
  VoxarumFrame/QV_AudioMan_Engage.cpp
  VoxarumFrame/QV_AudioMan_Idle.cpp
  VoxarumFrame/QV_AudioMan_Names.cpp
  VoxarumFrame/QV_AudioMan_Preferences.cpp
  VoxarumFrame/QV_InstanceRecs.cpp
  VoxarumFrame/QV_PluginDefinition.cpp
  VoxarumFrame/QV_ProcessorLevel.cpp
  VoxarumFrame/QV_StandAloneParams.cpp
  VoxarumFrame/QV_StopWatch.cpp
  VoxarumFrame/QV_StopWatchMeter.cpp
)
# The engine preference store as the audio manager sees it.
target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_AudioPreferenceStoreAdapter.cpp
)
