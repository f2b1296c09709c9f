voxarum_test(test_svg SOURCES
  QV_View/SVG/SvgParserTest.cpp
  QV_View/SVG/SvgFuzzReplayTest.cpp
  QV_View/SVG/SvgLayersTest.cpp
  QV_View/SVG/CurveSvgTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_svg_graphic SOURCES
  QV_View/SVG/SvgGraphicTest.cpp
  LIBS voxarum_golden_images
)
set_source_files_properties(QV_View/SVG/SvgFuzzReplayTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "SVG_CORPUS_DIR=\"${CMAKE_CURRENT_LIST_DIR}/svg-corpus\"")
set_source_files_properties(QV_View/SVG/SvgGraphicTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_FUZZ_FOUND=\"${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz-found\"")
