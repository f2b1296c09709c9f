target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_MIDIAssignMap.cpp
  ObjectLibrary/QV_MIDIAssignLine.cpp
  ObjectLibrary/QV_MIDIAssignFile.cpp
)
