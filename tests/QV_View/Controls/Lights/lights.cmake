voxarum_test(test_lit_scenes SOURCES
  QV_View/Controls/Lights/LitSceneTest.cpp
  LIBS voxarum_view
)
