# The parameter core's patch text reader and the object paths of patch scripts.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioObject_Sections.cpp
  VoxarumFrame/QV_PatchTextReader.cpp
  VoxarumFrame/QV_PatchTextLayout.cpp
  VoxarumFrame/QV_PatchTextCheck.cpp
  VoxarumFrame/QV_PatchTextLines.cpp
  VoxarumFrame/QV_PatchTextKeys.cpp
  VoxarumFrame/QV_PatchTextParameters.cpp
  VoxarumFrame/QV_ObjectProperties.cpp
  VoxarumFrame/QV_EngineReaderHost.cpp
  VoxarumFrame/QV_ParamKeyWordsObjects.cpp
)
