voxarum_bench(bench_editor_utilities SOURCES QV_View/Controls/Utilities/KeyFocusBench.cpp
  QV_View/Controls/Utilities/GraphicControlBench.cpp LIBS voxarum_view)
