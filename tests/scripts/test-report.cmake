# What the end of `make test` prints of a run: the skips' reasons and the host topics' lines, from `make run-asan`'s
# record of a run of stand-in topics.
add_test(NAME test_test_report COMMAND ${CMAKE_CURRENT_LIST_DIR}/TestReportTest.sh ${PROJECT_SOURCE_DIR})
