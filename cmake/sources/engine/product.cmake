target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Pindra3_AudioMan.cpp
  Projects/Talvin3/Pindra3_Statics.cpp
)
