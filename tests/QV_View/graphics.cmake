voxarum_test(test_colours SOURCES
  QV_View/ColourTest.cpp
  QV_View/ShapeHexaRectTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_path_geometry SOURCES
  QV_View/PathGeometryTest.cpp
  QV_View/PathClipTest.cpp
  LIBS talvin_engine
)
voxarum_test(test_drawing_context SOURCES
  QV_View/ContextTest.cpp
  QV_View/RasteriserTest.cpp
  QV_View/StrokeOutlinerTest.cpp
  LIBS voxarum_view
)
# The golden-image kit: compares drawing contexts with reference PNGs under tests/golden.
find_package(PNG REQUIRED)
add_library(voxarum_golden_images STATIC support/GoldenImage.cpp)
target_link_libraries(voxarum_golden_images PUBLIC voxarum_view voxarum_test_support PNG::PNG)
target_compile_definitions(voxarum_golden_images PRIVATE VOXARUM_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden"
  VOXARUM_GOLDEN_OUTPUT_DIR="${CMAKE_BINARY_DIR}/golden-output")
target_compile_options(voxarum_golden_images PRIVATE ${VOXARUM_WARNINGS})
voxarum_test(test_context_golden SOURCES
  QV_View/ContextGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_graphic_pixels SOURCES
  QV_View/GraphicPixelsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_graphics SOURCES
  QV_View/GraphicTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_compositing SOURCES
  QV_View/CompositeTest.cpp
  QV_View/ImageFiltersTest.cpp
  QV_View/CompressedImageDataTest.cpp
  QV_View/WideBufferPathsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_filter_controls SOURCES
  QV_View/FilterControlsTest.cpp
  QV_View/ShadowFilterTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_filter_golden SOURCES
  QV_View/FilterGoldenTest.cpp
  LIBS voxarum_golden_images
)
