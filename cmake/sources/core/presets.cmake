target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_RiffContainer.cpp
  QV_Files/NKS_File.cpp
  QV_Files/NKS_ControllerAssignments.cpp
  VoxarumFrame/QV_PresetExtension.cpp
  VoxarumFrame/QV_AudioMan_Parameters.cpp
  VoxarumFrame/QV_AudioMan_Lookups.cpp
  VoxarumFrame/QV_AudioMan_ValueTexts.cpp
  VoxarumFrame/QV_AudioMan_Setup.cpp
  VoxarumFrame/QV_AudioMan_Reset.cpp
  VoxarumFrame/QV_AudioMan_State.cpp
  VoxarumFrame/QV_AudioMan_Presets.cpp
  VoxarumFrame/QV_AudioMan_MidiPrograms.cpp
  VoxarumFrame/QV_EngineParameterCoreAccess.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC msgpackc-cxx)
