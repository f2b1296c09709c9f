target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_Formula_Builtins.cpp
  VoxarumFrame/QV_Formula_Compile.cpp
  VoxarumFrame/QV_Formula_Tree.cpp
)
