# Engine object model: objects, trees and their registry, event records and chains, small value types.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_Object.cpp
  VoxarumFrame/QV_ObjectHost.cpp
  VoxarumFrame/QV_Tree.cpp
  VoxarumFrame/QV_MidiEvent.cpp
  VoxarumFrame/QV_MidiEventChain.cpp
  VoxarumFrame/QV_GateEventChain.cpp
  VoxarumFrame/QV_Version.cpp
  VoxarumFrame/QV_AudioBuffer.cpp
)
