voxarum_test(test_spline_clipboard_class SOURCES
  QV_View/SplineEditor/Transfer/ClipboardClassTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_paste_krm SOURCES
  QV_View/SplineEditor/Transfer/PasteKRMTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_context_menu SOURCES
  QV_View/SplineEditor/Transfer/ContextMenuTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
