voxarum_test(test_wire_geometry SOURCES
  QV_View/Controls/Cables/WireGeometryTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_wire_controls SOURCES
  QV_View/Controls/Cables/WireControlTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_wire_worker SOURCES
  QV_View/Controls/Cables/WireWorkerTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_wire_worker_thread SOURCES
  QV_View/Controls/Cables/WireWorkerThreadTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_wire_golden SOURCES
  QV_View/Controls/Cables/WireGoldenTest.cpp
  LIBS voxarum_golden_images
)
