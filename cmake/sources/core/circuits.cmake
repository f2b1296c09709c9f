# Engine modules and circuits: the module base, process block, circuits and the main circuit.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioObject.cpp
  VoxarumFrame/QV_AudioObject_Names.cpp
  VoxarumFrame/QV_AudioObject_Memory.cpp
  VoxarumFrame/QV_AudioObject_Parameters.cpp
  VoxarumFrame/QV_SampleSanitizer.cpp
  VoxarumFrame/QV_CircuitObject.cpp
  VoxarumFrame/QV_CircuitObject_Setup.cpp
  VoxarumFrame/QV_CircuitObject_Run.cpp
  VoxarumFrame/QV_CircuitObject_Fade.cpp
  VoxarumFrame/QV_ControllerSmoothing.cpp
  VoxarumFrame/QV_MainLoopCircuit.cpp
  VoxarumFrame/QV_DirectModulationTables.cpp
)
