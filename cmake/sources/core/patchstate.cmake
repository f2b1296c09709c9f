# The parameter core's state code: compact state, binary chunks, patch text writer, packed binary text, state
# text buffer and the object-path hooks of scripts.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_StandardOutput.cpp
  VoxarumFrame/QV_BinaryTextCompress.cpp
  VoxarumFrame/QV_BinaryTextExpand.cpp
  VoxarumFrame/QV_PatchStateCompact.cpp
  VoxarumFrame/QV_PatchStateChunks.cpp
  VoxarumFrame/QV_PatchTextWriter.cpp
  VoxarumFrame/QV_PatchStateText.cpp
  VoxarumFrame/QV_ParamKeyWords.cpp
  VoxarumFrame/QV_AudioManStateHost.cpp
  VoxarumFrame/QV_ParaManState.cpp
)
