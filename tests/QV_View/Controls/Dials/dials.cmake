# On the fake control host, in the program that links no view manager.
voxarum_test(test_dials SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Dials/EncoderRGBTest.cpp
  QV_View/Controls/Dials/RadiusDialTest.cpp
  QV_View/Controls/Dials/SnapshotDialTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
# The pad's window menu, edit selection and drops are the view manager's.
voxarum_test(test_dpad SOURCES
  QV_View/Controls/Dials/DPadTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_dials_golden SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Dials/DialsGoldenTest.cpp
  LIBS voxarum_golden_images
  AREA ControlHost
)
