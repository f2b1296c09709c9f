# On the fake control host, in the program that links no view manager.
voxarum_test(test_mod_client SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Modulation/ModClientTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
voxarum_test(test_overlay_panes SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Modulation/OverlayPanesTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
voxarum_test(test_control_link SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Compound/ControlLinkTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
voxarum_test(test_mod_assigner SOURCES
  QV_View/Controls/Modulation/ModAssignerTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_knob_mod_companion SOURCES
  QV_View/Controls/Compound/KnobModCompanionTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_mod_matrix_rack SOURCES
  QV_View/Controls/Compound/ModMatrixRackTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_modulation_golden SOURCES
  QV_View/Controls/Modulation/ModulationGoldenTest.cpp
  LIBS voxarum_golden_images
)
