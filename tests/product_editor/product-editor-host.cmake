# The product's editor as it shows itself: the texts it draws on its pages, the tree and node views' icons and the
# edit mode's inspector rows.
voxarum_test(test_product_editor_texts SOURCES product_editor/DrawnTextsTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_edit_mode_rows SOURCES product_editor/EditModeRowsTest.cpp LIBS pindra3_editor_harness)
