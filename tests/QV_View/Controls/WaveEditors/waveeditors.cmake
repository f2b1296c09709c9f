voxarum_test(test_wave_editors SOURCES
  QV_View/Controls/WaveEditors/SplineContainerTest.cpp
  QV_View/Controls/WaveEditors/SplinePointMovingTest.cpp
  QV_View/Controls/WaveEditors/SplineWaveEditorTest.cpp
  QV_View/Controls/WaveEditors/ModGraphViewTest.cpp
  QV_View/Controls/WaveEditors/SplineWaveMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_wave_editors_golden SOURCES
  QV_View/Controls/WaveEditors/WaveEditorsGoldenTest.cpp
  LIBS voxarum_golden_images
)
