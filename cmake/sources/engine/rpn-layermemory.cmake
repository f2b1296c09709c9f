target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_MIDI_RPNs.cpp
)
