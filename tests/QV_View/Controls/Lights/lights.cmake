voxarum_test(test_lit_scenes SOURCES
  QV_View/Controls/Lights/LitSceneTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_lit_golden SOURCES
  QV_View/Controls/Lights/LitGoldenTest.cpp
  LIBS voxarum_golden_images
)
