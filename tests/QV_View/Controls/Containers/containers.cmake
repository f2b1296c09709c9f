voxarum_test(test_containers SOURCES
  QV_View/Controls/Containers/ScrollViewTest.cpp
  QV_View/Controls/Containers/RackTest.cpp
  QV_View/Controls/Containers/StackedRackTest.cpp
  QV_View/Controls/Containers/NodeViewTest.cpp
  LIBS voxarum_view
)

voxarum_test(test_containers_golden SOURCES
  QV_View/Controls/Containers/ContainerGoldenTest.cpp
  LIBS voxarum_golden_images
)
