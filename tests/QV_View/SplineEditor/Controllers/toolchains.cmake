voxarum_test(test_spline_function_tool SOURCES
  QV_View/SplineEditor/Controllers/FunctionToolTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_tool_chains SOURCES
  QV_View/SplineEditor/Controllers/ToolChainsTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
