# The check of the log's formats: it passes on the tree and fails on formats planted in a copy of it.
add_test(NAME test_check_log_formats COMMAND ${CMAKE_CURRENT_LIST_DIR}/CheckLogFormatsTest.sh ${PROJECT_SOURCE_DIR})
