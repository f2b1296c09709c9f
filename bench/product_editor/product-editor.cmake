# The product's editor on its own skin: opening it, a full redraw of the OSC and of the VOICE page, an idle tick
# and a spline drag.
voxarum_bench(bench_product_editor SOURCES product_editor/ProductEditorBench.cpp
  LIBS pindra3_editor_harness qv_vst2 vst2_offline_host)
