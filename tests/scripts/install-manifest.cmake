# What `make uninstall-plugin` removes: only the install's own places, whatever its manifest names (stand-ins for the
# built plug-in, in a mount namespace of the test's own; skipped where none can be made).
add_test(NAME test_install_manifest COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/InstallManifestTest.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(test_install_manifest PROPERTIES SKIP_RETURN_CODE 3)
