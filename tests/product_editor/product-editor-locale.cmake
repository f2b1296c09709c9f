# The product's locale, dialogs, edit-mode setup, icons and cursors (skin/Locale, skin/Scripts/EditorSetup.txt,
# skin/Images).
voxarum_test(test_product_locale SOURCES product_editor/LocaleDialogsTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_edit_mode SOURCES product_editor/EditModeTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_icons SOURCES product_editor/IconsCursorsTest.cpp LIBS pindra3_editor_harness)
# Every menu, overlay and dialog of the product's editor finds its texts in the locale, in each theme.
voxarum_test(test_product_menu_texts SOURCES product_editor/MenuTextsTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_menu_texts_light SOURCES product_editor/MenuTextsLightTest.cpp LIBS pindra3_editor_harness)
