# What `make uninstall-plugin` removes: only the install's own places, whatever its manifest names, each run asking for
# root once (stand-ins for the built plug-in, in a mount namespace of the test's own, run by an ordinary user of its
# own with sudo; skipped where no namespace can be made, or, after its cases, where no such user can be).
add_test(NAME test_install_manifest COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/InstallManifestTest.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(test_install_manifest PROPERTIES SKIP_RETURN_CODE 3)
voxarum_real_host_topics(test_install_manifest)
# Two users of one machine and installs at the same moment: each user reads the machine-wide part after the other's
# install, a second user installs from the first one's built clone, the part stays until the last user's uninstall (or
# until the others are gone), and installs at once wait for each other.
add_test(NAME test_install_shared COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/InstallSharedTest.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(test_install_shared PROPERTIES SKIP_RETURN_CODE 3)
voxarum_real_host_topics(test_install_shared)
