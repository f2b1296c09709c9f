# The product's editor on its own skin (skin/): the skin's files, loading either theme, the names and types, the
# parameter coverage with its reviewed lists, the script round trip and the pictures of the complete pages.
set(product_editor_sources SkinFilesTest.cpp LoadHygieneTest.cpp NamesAndTypesTest.cpp CoverageTest.cpp
    ScriptRoundTripTest.cpp PageGoldenTest.cpp)
foreach(source ${product_editor_sources})
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/${source} PROPERTIES
    COMPILE_DEFINITIONS "PRODUCT_EDITOR_DATA_DIR=\"${CMAKE_CURRENT_LIST_DIR}\"")
endforeach()
voxarum_test(test_product_skin_files SOURCES product_editor/SkinFilesTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_load SOURCES product_editor/LoadHygieneTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_names SOURCES product_editor/NamesAndTypesTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_coverage SOURCES product_editor/CoverageTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_script SOURCES product_editor/ScriptRoundTripTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_golden SOURCES product_editor/PageGoldenTest.cpp
  LIBS pindra3_editor_harness voxarum_golden_images)
# What makes the product's pages readable: a caption beside every control, the parameter's name and value in the
# header while a control is hovered or turned, and legible contrast of every text in both themes and scales.
voxarum_test(test_product_editor_captions SOURCES product_editor/CaptionsTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_contrast SOURCES product_editor/ContrastTest.cpp LIBS pindra3_editor_harness)
