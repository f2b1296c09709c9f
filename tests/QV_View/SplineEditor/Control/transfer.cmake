voxarum_test(test_spline_clipboard_class SOURCES
  QV_View/SplineEditor/Control/ClipboardClassTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_paste_krm SOURCES
  QV_View/SplineEditor/Control/PasteKRMTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_context_menu SOURCES
  QV_View/SplineEditor/Control/ContextMenuTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_paste SOURCES
  QV_View/SplineEditor/Control/SplinePasteTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_import SOURCES
  QV_View/SplineEditor/Control/SplineWavImportTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_drop SOURCES
  QV_View/SplineEditor/Control/SplineDropTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_export SOURCES
  QV_View/SplineEditor/Control/SplineWavExportTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
