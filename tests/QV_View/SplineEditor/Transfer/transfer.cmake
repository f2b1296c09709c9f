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
voxarum_test(test_spline_transfer_paste SOURCES
  QV_View/SplineEditor/Transfer/SplinePasteTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_import SOURCES
  QV_View/SplineEditor/Transfer/SplineWavImportTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_drop SOURCES
  QV_View/SplineEditor/Transfer/SplineDropTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_transfer_export SOURCES
  QV_View/SplineEditor/Transfer/SplineWavExportTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
