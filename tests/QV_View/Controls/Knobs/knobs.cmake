# On the fake control host, in the program that links no view manager.
voxarum_test(test_knobs SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Knobs/KnobTest.cpp
  QV_View/Controls/Knobs/RotarySwitchTest.cpp
  QV_View/Controls/Knobs/RecKnobTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
voxarum_test(test_knobs_golden SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Knobs/KnobsGoldenTest.cpp
  LIBS voxarum_golden_images
  AREA ControlHost
)
