# The layer check itself: it passes on the tree and fails on breaches planted in a copy of it.
add_test(NAME test_check_layers COMMAND ${CMAKE_CURRENT_LIST_DIR}/CheckLayersTest.sh ${PROJECT_SOURCE_DIR})
