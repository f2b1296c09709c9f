voxarum_test(test_palette SOURCES
  QV_View/Controls/Palette/PaletteLayoutTest.cpp
  QV_View/Controls/Palette/PaletteInputTest.cpp
  QV_View/Controls/Palette/PaletteScriptTest.cpp
  QV_View/Controls/Palette/ColourChangeUndoTest.cpp
  QV_View/Controls/Palette/ColourViewTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_palette_golden SOURCES
  QV_View/Controls/Palette/PaletteGoldenTest.cpp
  LIBS voxarum_golden_images
)
