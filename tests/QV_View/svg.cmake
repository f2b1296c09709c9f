voxarum_test(test_svg SOURCES
  QV_View/SvgParserTest.cpp
  QV_View/SvgFuzzReplayTest.cpp
  QV_View/SvgLayersTest.cpp
  QV_View/CurveSvgTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_svg_graphic SOURCES
  QV_View/SvgGraphicTest.cpp
  LIBS voxarum_golden_images
)
set_source_files_properties(QV_View/SvgFuzzReplayTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "SVG_CORPUS_DIR=\"${CMAKE_CURRENT_LIST_DIR}/svg-corpus\"")
set_source_files_properties(QV_View/SvgGraphicTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_FUZZ_FOUND=\"${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz-found\"")
