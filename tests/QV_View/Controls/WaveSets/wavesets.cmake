voxarum_test(test_wave_sets SOURCES
  QV_View/Controls/WaveSets/MultipointTest.cpp
  QV_View/Controls/WaveSets/MultiOrderTest.cpp
  LIBS voxarum_view
)
