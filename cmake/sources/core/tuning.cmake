# Tuning tables read from tuning texts.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_TuningTable.cpp
)
