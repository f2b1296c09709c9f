target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Y3O_CurveRender.cpp
  Projects/Talvin3/Y3O_CurveRender_Chords.cpp
  Projects/Talvin3/Y3O_CurveRender_Exact.cpp
)
