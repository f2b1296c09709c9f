# A program of its own: the scroll bar needs no other control.
voxarum_test(test_scrollbar SOURCES
  QV_View/Controls/Sliders/ScrollbarTest.cpp
  LIBS voxarum_golden_images
  AREA QV_View_scrollbar
)
voxarum_test(test_scrollbar_allocation SOURCES
  QV_View/Controls/Sliders/ScrollbarAllocationTest.cpp
  LIBS voxarum_view
  AREA QV_View_scrollbar
)
