target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_ParameterInfo.cpp
  VoxarumFrame/QV_ValueString.cpp
  VoxarumFrame/QV_ValueToString.cpp
  VoxarumFrame/QV_ValueConverters.cpp
  VoxarumFrame/QV_ValueTextNumbers.cpp
  VoxarumFrame/QV_ConverterTypeNames.cpp
  VoxarumFrame/QV_MidiControllerNames.cpp
  VoxarumFrame/QV_SharedTables.cpp
  VoxarumFrame/QV_ParameterOptionNames.cpp
  VoxarumFrame/QV_EffectParameterTemplates.cpp
  VoxarumFrame/QV_UtilityTables.cpp
  VoxarumFrame/QV_CommandTables.cpp
  VoxarumFrame/QV_FilterTables.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC fmt::fmt)
