# The audio-unit layer: our own audio-unit base classes, the host-side calls and a CoreFoundation-like value model.
target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/CoreFoundation/CFTypes.cpp
  Platform/ausdk/AUBase.cpp
  Platform/ausdk/AUEffectBase.cpp
  Platform/ausdk/AUMIDIBase.cpp
  Platform/ausdk/AudioToolbox.cpp
)
