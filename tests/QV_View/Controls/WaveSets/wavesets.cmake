voxarum_test(test_wave_sets SOURCES
  QV_View/Controls/WaveSets/MultipointTest.cpp
  QV_View/Controls/WaveSets/MultiOrderTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_wave_sets_golden SOURCES
  QV_View/Controls/WaveSets/WaveSetsGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_wave_sets_allocation SOURCES
  QV_View/Controls/WaveSets/MultipointAllocationTest.cpp
  LIBS voxarum_view
)
