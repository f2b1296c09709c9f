voxarum_test(test_curve_edit
  SOURCES
    ObjectLibrary/SplineEditing/UnoSplineCurveFitterTest.cpp
    ObjectLibrary/Splines/UnoSplineGuideTest.cpp
    ObjectLibrary/Splines/UnoSplineLoopTest.cpp
    ObjectLibrary/Splines/UnoSplineSelectionTest.cpp
    ObjectLibrary/SplineEditing/UnoSplineSmoothingTest.cpp
    VoxarumFrame/Geometry/QV_GeometryTest.cpp
  LIBS talvin_engine)

voxarum_test(test_curve_text_paste
  SOURCES
    ObjectLibrary/Splines/CurveTextTest.cpp
    ObjectLibrary/Splines/CurvePasteTest.cpp
  LIBS talvin_engine)

voxarum_test(test_curve_reduction SOURCES ObjectLibrary/SplineEditing/CurveReductionTest.cpp LIBS talvin_engine)
# Reductions at once and their worker threads, also under the thread sanitizer.
voxarum_test(test_curve_reduction_threads SOURCES ObjectLibrary/SplineEditing/CurveReductionThreadsTest.cpp
  LIBS talvin_engine CONCURRENCY)
# The handle search and the sample polyline against the plain measures they must match bit for bit, and the
# bounds from the samples' graph against those measures.
voxarum_test(test_curve_handle_search SOURCES ObjectLibrary/SplineEditing/HandleSearchTest.cpp LIBS talvin_engine)
voxarum_test(test_curve_sample_polyline
  SOURCES ObjectLibrary/SplineEditing/SamplePolylineTest.cpp ObjectLibrary/SplineEditing/GraphBoundsTest.cpp
  LIBS talvin_engine)
