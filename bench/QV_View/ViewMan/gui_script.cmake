voxarum_bench(bench_gui_script SOURCES QV_View/ViewMan/GuiScriptBench.cpp LIBS voxarum_view)
# The script benchmark runs the editor over the test suite's stand-in control types.
target_include_directories(bench_gui_script PRIVATE ${PROJECT_SOURCE_DIR}/tests)
