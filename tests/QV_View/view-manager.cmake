voxarum_test(test_view_manager SOURCES
  QV_View/ViewManTest.cpp
  QV_View/ViewManResourcesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_deferred_exec SOURCES
  QV_View/DeferredExecTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_exec_ring SOURCES
  QV_View/ExecRingTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
