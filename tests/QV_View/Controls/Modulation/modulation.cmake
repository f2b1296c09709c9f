voxarum_test(test_mod_client SOURCES
  QV_View/Controls/Modulation/ModClientTest.cpp
  LIBS voxarum_view
)
