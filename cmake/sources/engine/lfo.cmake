target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_Lfo.cpp
  ObjectLibrary/QV_LfoTables.cpp
  ObjectLibrary/QV_LfoGenerators.cpp
  Projects/Talvin3/ModNoise.cpp
)
