target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Talvin3_EnvelopeGenerator.cpp
  Projects/Talvin3/Talvin3_MSEGRenderer.cpp
)
target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Talvin3_Envelope.cpp
  Projects/Talvin3/Talvin3_ModSourceLookup.cpp
)
target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Talvin3_MSEG.cpp
)
