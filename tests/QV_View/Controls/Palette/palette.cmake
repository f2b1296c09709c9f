voxarum_test(test_palette SOURCES
  QV_View/Controls/Palette/PaletteLayoutTest.cpp
  QV_View/Controls/Palette/PaletteInputTest.cpp
  QV_View/Controls/Palette/PaletteScriptTest.cpp
  QV_View/Controls/Palette/ColourChangeUndoTest.cpp
  LIBS voxarum_view
)
