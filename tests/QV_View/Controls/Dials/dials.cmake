voxarum_test(test_dials SOURCES
  QV_View/Controls/Dials/EncoderRGBTest.cpp
  QV_View/Controls/Dials/RadiusDialTest.cpp
  LIBS voxarum_view
)
