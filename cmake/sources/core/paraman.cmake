# The parameter core: table, parameter block, value paths, glides and meta modulation, and the two helper
# parameter modules.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_ParameterBlock.cpp
  VoxarumFrame/QV_ModuleParameterTraits.cpp
  VoxarumFrame/QV_ParaMan.cpp
  VoxarumFrame/QV_ParaManRecords.cpp
  VoxarumFrame/QV_ParaManOwnValues.cpp
  VoxarumFrame/QV_ParaManTable.cpp
  VoxarumFrame/QV_ParaManValues.cpp
  VoxarumFrame/QV_ParaManProcess.cpp
  VoxarumFrame/QV_ParaManSources.cpp
  VoxarumFrame/QV_ParaManLookup.cpp
  VoxarumFrame/QV_ModulePresetLink.cpp
  VoxarumFrame/ParameterContainerModule.cpp
  VoxarumFrame/QV_AudioManCoreHost.cpp
)
