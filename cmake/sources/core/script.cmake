target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_FastRandom.cpp
  VoxarumFrame/QV_KeyWordMan.cpp
  VoxarumFrame/QV_MachineCompiler.cpp
  VoxarumFrame/QV_ScriptAccessor.cpp
  VoxarumFrame/QV_ScriptBuiltins.cpp
  VoxarumFrame/QV_ScriptCompiler.cpp
  VoxarumFrame/QV_ScriptIdentifiers.cpp
  VoxarumFrame/QV_ScriptInstructions.cpp
  VoxarumFrame/QV_ScriptMachine.cpp
  VoxarumFrame/QV_ScriptNumbers.cpp
  VoxarumFrame/QV_ScriptStatements.cpp
  VoxarumFrame/QV_ScriptVariableStore.cpp
  VoxarumFrame/QV_ScriptWriter.cpp
)
