target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Talvin3_Oscillator.cpp
  Projects/Talvin3/Talvin3_OscillatorParameters.cpp
  Projects/Talvin3/Talvin3_Oscillator_Additive.cpp
)
target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Y3_OscFXMenu.cpp
)
