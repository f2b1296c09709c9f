voxarum_test(test_dials SOURCES
  QV_View/Controls/Dials/DPadTest.cpp
  QV_View/Controls/Dials/EncoderRGBTest.cpp
  QV_View/Controls/Dials/RadiusDialTest.cpp
  QV_View/Controls/Dials/SnapshotDialTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_dials_golden SOURCES
  QV_View/Controls/Dials/DialsGoldenTest.cpp
  LIBS voxarum_golden_images
)
