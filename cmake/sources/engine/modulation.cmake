target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/QV_ModMatrix.cpp
  Projects/Talvin3/QV_ModMatrixTables.cpp
  Projects/Talvin3/QV_ParaMod.cpp
  Projects/Talvin3/QV_CCControlModule.cpp
)
