# What `make uninstall-plugin` removes: only the install's own places, whatever its manifest names, and the machine's
# part only with the last of its users (stand-ins for the built plug-in, in a mount namespace of the test's own, run
# by two ordinary users of its own with sudo; skipped where no namespace can be made, or, after its cases, where no
# such user can be).
add_test(NAME test_install_manifest COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/InstallManifestTest.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(test_install_manifest PROPERTIES SKIP_RETURN_CODE 3)
voxarum_real_host_topics(test_install_manifest)
