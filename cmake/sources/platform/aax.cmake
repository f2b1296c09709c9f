# The "AAX-lite" stand-in: description, parameter and MIDI interfaces the AAX wrapper speaks, as recording fakes.
target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/aax/AAX_Description.cpp
  Platform/aax/AAX_EffectParameters.cpp
  Platform/aax/AAX_HostServices.cpp
  Platform/aax/AAX_Parameter.cpp
)
