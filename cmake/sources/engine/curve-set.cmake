target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_UnorderedSpline_CurveDefaults.cpp
  ObjectLibrary/QV_UnorderedSpline_CurveMorph.cpp
  ObjectLibrary/QV_UnorderedSpline_CurveSet.cpp
  Projects/Talvin3/Y3O_CurveMorph.cpp
)
target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_UnorderedSpline_Geometry.cpp
  Projects/Talvin3/Talvin3_OscGeometry.cpp
)
