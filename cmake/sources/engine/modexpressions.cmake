# Per-note expressions added onto modulation sources per voice.
target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/ModExpressionHelper.cpp
)
