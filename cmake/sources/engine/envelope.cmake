target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Talvin3_EnvelopeGenerator.cpp
  Projects/Talvin3/Talvin3_MSEGRenderer.cpp
)
