voxarum_test(test_multistage SOURCES
  QV_View/Controls/Envelopes/MultiStageTest.cpp
  QV_View/Controls/Envelopes/Scale4Test.cpp
  LIBS voxarum_view
)
voxarum_test(test_multistage_golden SOURCES
  QV_View/Controls/Envelopes/MultiStageGoldenTest.cpp
  LIBS voxarum_golden_images
)
