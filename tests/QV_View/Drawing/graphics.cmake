voxarum_test(test_colours SOURCES
  QV_View/Drawing/ColourTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_path_geometry SOURCES
  VoxarumFrame/Geometry/PathGeometryTest.cpp
  VoxarumFrame/Geometry/PathClipTest.cpp
  LIBS talvin_engine
)
voxarum_test(test_drawing_context SOURCES
  QV_View/Drawing/ContextTest.cpp
  QV_View/Drawing/RasteriserTest.cpp
  QV_View/Drawing/StrokeOutlinerTest.cpp
  QV_View/Drawing/ThinStrokeTest.cpp
  QV_View/Drawing/CurveAreaFillTest.cpp
  LIBS voxarum_view
)
# The golden-image kit: compares drawing contexts with reference PNGs under tests/golden.
find_package(PNG REQUIRED)
add_library(voxarum_golden_images STATIC support/GoldenImage.cpp support/PngFiles.cpp)
target_link_libraries(voxarum_golden_images PUBLIC voxarum_view voxarum_test_support PNG::PNG ZLIB::ZLIB)
target_compile_definitions(voxarum_golden_images PRIVATE VOXARUM_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden"
  VOXARUM_GOLDEN_OUTPUT_DIR="${CMAKE_BINARY_DIR}/golden-output")
target_compile_options(voxarum_golden_images PRIVATE ${VOXARUM_WARNINGS})
voxarum_test(test_context_golden SOURCES
  QV_View/Drawing/ContextGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_graphic_pixels SOURCES
  QV_View/Drawing/GraphicPixelsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_graphics SOURCES
  QV_View/Graphics/GraphicTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_compositing SOURCES
  QV_View/Drawing/CompositeTest.cpp
  QV_View/Controls/Filters/ImageFiltersTest.cpp
  QV_View/Graphics/CompressedImageDataTest.cpp
  QV_View/Drawing/WideBufferPathsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_filter_controls SOURCES
  QV_View/Controls/Base/FilterControlsTest.cpp
  QV_View/Controls/Filters/ShadowFilterTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_filter_golden SOURCES
  QV_View/Controls/Filters/FilterGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_cg_context SOURCES
  QV_View/Drawing/CGContextTest.cpp
  QV_View/Drawing/LayerThinStrokeTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_cg_graphic SOURCES
  QV_View/Graphics/CGGraphicTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_cg_golden SOURCES
  QV_View/Drawing/CGGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_cg_graphic_threads SOURCES
  QV_View/Graphics/CGGraphicThreadTest.cpp
  LIBS voxarum_golden_images
  CONCURRENCY
)
