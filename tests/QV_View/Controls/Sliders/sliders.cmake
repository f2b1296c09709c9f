voxarum_test(test_scrollbar SOURCES
  QV_View/Controls/Sliders/ScrollbarTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_scrollbar_allocation SOURCES
  QV_View/Controls/Sliders/ScrollbarAllocationTest.cpp
  LIBS voxarum_view
)
# On the fake control host, in the program that links no view manager.
voxarum_test(test_sliders SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Sliders/SliderTest.cpp
  QV_View/Controls/Sliders/FaderBoxMeterTest.cpp
  QV_View/Controls/Sliders/RangeSliderTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
voxarum_test(test_sliders_golden SOURCES
  QV_View/Controls/Sliders/SlidersGoldenTest.cpp
  LIBS voxarum_golden_images
)
