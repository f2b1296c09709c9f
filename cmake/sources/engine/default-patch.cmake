target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Pindra3_AudioMan_Patch.cpp
  Projects/Talvin3/Pindra3_DefaultPatch.cpp
)
