# Curve editing and fitting, with the editor geometry they need (built here, below the editor, for the engine).
target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/UnoSpline_CurveFitter.cpp
  ObjectLibrary/UnoSpline_FitMeasures.cpp
  ObjectLibrary/UnoSpline_Guide.cpp
  ObjectLibrary/UnoSpline_Loop.cpp
  ObjectLibrary/UnoSpline_PlaceByLength.cpp
  ObjectLibrary/UnoSpline_SegmentSampler.cpp
  ObjectLibrary/UnoSpline_Selection.cpp
  ObjectLibrary/UnoSpline_Smoothing.cpp
  QV_View/QV_Geometry.cpp
  QV_View/UnoSpline_SegmentToRelative.cpp
)
