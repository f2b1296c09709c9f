voxarum_test(test_spline_grids SOURCES
  QV_View/SplineEditor/SplineGridTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_hit_test SOURCES
  QV_View/SplineEditor/SplineHitTestTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_tool_contract SOURCES
  QV_View/SplineEditor/SplineToolContractTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_shared_tools SOURCES
  QV_View/SplineEditor/SplineSharedToolsTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_no_allocation SOURCES
  QV_View/SplineEditor/SplineNoAllocationTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_editor_control SOURCES
  QV_View/SplineEditor/SplineEditorControlTest.cpp
  QV_View/SplineEditor/SplineEditorPaletteTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_editor_golden SOURCES
  QV_View/SplineEditor/SplineEditorGoldenTest.cpp
  LIBS voxarum_golden_images AREA SplineEditor
)
voxarum_test(test_spline_edit_tools SOURCES
  QV_View/SplineEditor/SplinePaintToolTest.cpp
  QV_View/SplineEditor/SplineHandleToolsTest.cpp
  QV_View/SplineEditor/SplineAddPointToolsTest.cpp
  LIBS voxarum_view voxarum_golden_images AREA SplineEditor
)
voxarum_test(test_spline_editor_input SOURCES
  QV_View/SplineEditor/SplineEditorInputTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_editor_drawing_golden SOURCES
  QV_View/SplineEditor/SplineEditorDrawingGoldenTest.cpp
  LIBS voxarum_golden_images AREA SplineEditor
)
