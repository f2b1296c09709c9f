target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/UnoSpline_Array.cpp
  ObjectLibrary/UnoSpline_CleanUp.cpp
  ObjectLibrary/UnoSpline_Evaluation.cpp
  ObjectLibrary/UnoSpline_Move.cpp
  ObjectLibrary/UnoSpline_Points.cpp
  ObjectLibrary/UnoSpline_Segments.cpp
  ObjectLibrary/UnoSpline_Sort.cpp
  ObjectLibrary/UnoSpline_Transforms.cpp
)
