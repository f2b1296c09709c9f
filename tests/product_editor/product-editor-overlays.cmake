# The product editor's overlays and their header buttons: the preset browser, the tag pane, MIDI learn and the
# preferences, opened and used as a user does, presets loaded and saved over a test library, and their pictures.
voxarum_test(test_product_editor_overlays SOURCES product_editor/OverlaysTest.cpp product_editor/PresetRoadTest.cpp
  LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_overlay_golden SOURCES product_editor/OverlayGoldenTest.cpp
  LIBS pindra3_editor_harness voxarum_golden_images)
# The browser's tag filter narrowing the preset list, and the preset inspector beside it.
voxarum_test(test_product_editor_browser_tags SOURCES product_editor/OverlayTagsTest.cpp
  LIBS pindra3_editor_harness)
# A repaint of part of an overlay leaves the pixels a whole paint leaves.
voxarum_test(test_product_editor_repaint SOURCES product_editor/PartialRepaintTest.cpp LIBS pindra3_editor_harness)
# The factory sound set packed, verified and installed with the product's archive jobs, then found by the preset
# browser of the product's editor on its first start over the real library.
voxarum_test(test_product_factory_set SOURCES product_editor/FactorySetTest.cpp LIBS pindra3_editor_harness)
# The same road for a musician who is an ordinary user (run as root: a child process that gives up root; run as an
# ordinary user: that user), the resources read-only to the musician as the install leaves them.
voxarum_test(test_product_ordinary_user_install SOURCES product_editor/OrdinaryUserInstallTest.cpp
  LIBS pindra3_editor_harness)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/FactorySetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrdinaryUserInstallTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "PINDRA3_SOUNDSETS_DIR=\"${PROJECT_SOURCE_DIR}/soundsets\"")
# The preferences name the theme the editor shows.
voxarum_test(test_product_preferences_theme SOURCES product_editor/PreferencesThemeTest.cpp LIBS pindra3_editor_harness)
# A knob of the product's editor turned through the X server, as in the viewer's window.
voxarum_test(test_product_knob_x11 SOURCES product_editor/KnobX11Test.cpp LIBS pindra3_editor_harness PkgConfig::X11
  LABELS x11)
# The preset list's Ctrl-click and Shift-Ctrl drag through the X server, as in the viewer's window.
voxarum_test(test_product_preset_list_gestures_x11 SOURCES product_editor/PresetListGesturesX11Test.cpp
  LIBS pindra3_editor_harness PkgConfig::X11 LABELS x11)
# The preset list as a drop target for files from other programs and as a drag source of an NKS preset.
voxarum_test(test_product_preset_list_drops SOURCES product_editor/PresetListDropTest.cpp LIBS pindra3_editor_harness)
# The preset browser of the editor in the X server's window while another program holds what the library's start
# needs: it says the library is not accessible, and opens it once the other lets go.
voxarum_test(test_product_library_waits_x11 SOURCES product_editor/LibraryWaitsX11Test.cpp
  LIBS pindra3_editor_harness PkgConfig::X11 LABELS x11)
