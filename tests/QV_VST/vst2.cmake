if(VOXARUM_TSAN)
  return()
endif()

voxarum_test(test_vst2_plugin SOURCES QV_VST/Vst2PluginTest.cpp LIBS qv_vst2 vst2_offline_host)
set_source_files_properties(QV_VST/Vst2PluginTest.cpp PROPERTIES
                            COMPILE_DEFINITIONS VST2_PLUGIN_PATH="$<TARGET_FILE:pindra3_vst2>")
add_dependencies(test_vst2_plugin pindra3_vst2)
voxarum_test(test_vst2_editor_glue SOURCES QV_VST/Vst2EditorGlueTest.cpp LIBS qv_vst2 vst2_offline_host)
voxarum_test(test_vst2_editor_open SOURCES QV_VST/Vst2EditorOpenTest.cpp LIBS qv_vst2 vst2_offline_host)
voxarum_test(test_vst2_editor_x11 SOURCES QV_VST/Vst2EditorX11Test.cpp LIBS qv_vst2 vst2_offline_host PkgConfig::X11
  LABELS x11)
set_source_files_properties(QV_VST/Vst2EditorX11Test.cpp PROPERTIES
                            COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_LIST_DIR}/../skin\"")
voxarum_test(test_vst2_allocation SOURCES QV_VST/Vst2AllocationTest.cpp LIBS qv_vst2 vst2_offline_host)
# A preset loaded while a note rings, in the built module.
voxarum_test(test_vst2_preset_switch SOURCES QV_VST/Vst2PresetSwitchTest.cpp LIBS vst2_offline_host)
set_source_files_properties(QV_VST/Vst2PresetSwitchTest.cpp PROPERTIES COMPILE_DEFINITIONS
  "VST2_PLUGIN_PATH=\"$<TARGET_FILE:pindra3_vst2>\";PINDRA3_SOUNDSETS_DIR=\"${PROJECT_SOURCE_DIR}/soundsets\"")
add_dependencies(test_vst2_preset_switch pindra3_vst2)
# The delay and the reverb switched on while a chord plays, in the module as it ships: the audio thread meets no
# fresh page (counted by the plain build's vst2_effect_switch, without the sanitizers' own memory).
voxarum_test(test_vst2_effect_switch SOURCES QV_VST/Vst2EffectSwitchTest.cpp)
set_source_files_properties(QV_VST/Vst2EffectSwitchTest.cpp PROPERTIES COMPILE_DEFINITIONS
  "PINDRA3_PLAIN_MODULE=\"${CMAKE_BINARY_DIR}/plugin-plain/vst/Pindra3.so\";\
PINDRA3_EFFECT_SWITCH_TOOL=\"${CMAKE_BINARY_DIR}/plugin-plain/tools/vst2_effect_switch\"")

# The real hosts' kits live in the shared folder beside the sources.
set(VOXARUM_SHARED_DIR "" CACHE PATH "The shared folder with the host kits (default: ../shared or ../../shared)")
set(shared_dir "${VOXARUM_SHARED_DIR}")
if(NOT shared_dir)
  foreach(candidate ${PROJECT_SOURCE_DIR}/../shared ${PROJECT_SOURCE_DIR}/../../shared)
    if(EXISTS ${candidate}/hosts/ardour/render-vst2)
      get_filename_component(shared_dir ${candidate} ABSOLUTE)
      break()
    endif()
  endforeach()
endif()
# The module as it ships (vst2-module.sh): one plain Release build with the static dependencies, shared by the
# checks and the real-host tests (a plug-in built with the sanitizers loads in no host). It is a build step, not a
# test: `make build-asan` builds the target pindra3_plain_module after the sanitised build (some 600 CPU-seconds from
# cold, nothing when current), and the topic vst2_module_current, which every topic that plays it needs first, fails
# when it is missing or older than the sanitised build.
set(plain_dir ${CMAKE_BINARY_DIR}/plugin-plain)
set(plain_module ${plain_dir}/vst/Pindra3.so)
add_custom_target(pindra3_plain_module
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/QV_VST/vst2-module.sh build ${PROJECT_SOURCE_DIR} ${plain_dir}
          ${CMAKE_CURRENT_BINARY_DIR}/module-build
  USES_TERMINAL VERBATIM)
foreach(check current links isolated package package_tmpfs version)
  add_test(NAME vst2_module_${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/QV_VST/vst2-module.sh ${check} ${PROJECT_SOURCE_DIR} ${plain_dir}
                   ${CMAKE_CURRENT_BINARY_DIR}/module-${check})
  set_tests_properties(vst2_module_${check} PROPERTIES SKIP_RETURN_CODE 3)
  if(check STREQUAL current)
    set_tests_properties(vst2_module_current PROPERTIES FIXTURES_SETUP vst2_plain_module)
  else()
    set_tests_properties(vst2_module_${check} PROPERTIES FIXTURES_REQUIRED vst2_plain_module)
  endif()
endforeach()
# The version check loads the module in MusE's own scanner.
voxarum_real_host_topics(vst2_module_version)

# The built module in a real host (Ardour 7, headless), from the kit in the shared folder.
# The kit answers 3 when Ardour is not installed: the test then reports itself skipped.
# The real-host topics build nothing: they wait mostly on the hosts' start-up (5 to 50 s on a quiet machine) and
# keep the programs' limit.
foreach(check chord two_instances)
  add_test(NAME vst2_in_ardour_${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/QV_VST/vst2-in-ardour.sh ${check} "${shared_dir}"
                   ${plain_module} ${CMAKE_CURRENT_BINARY_DIR}/ardour-${check} ${PROJECT_SOURCE_DIR})
  set_tests_properties(vst2_in_ardour_${check} PROPERTIES SKIP_RETURN_CODE 3 RUN_SERIAL ON)
endforeach()
set_tests_properties(vst2_in_ardour_chord vst2_in_ardour_two_instances PROPERTIES FIXTURES_REQUIRED vst2_plain_module)
voxarum_real_host_topics(vst2_in_ardour_chord vst2_in_ardour_two_instances)
set_tests_properties(test_vst2_effect_switch PROPERTIES FIXTURES_REQUIRED vst2_plain_module)

# `make install-plugin` puts the plug-in where Ardour finds it with no settings, and `make uninstall-plugin` takes
# it away again (vst2-install.sh: in a mount namespace of its own, with Ardour's own search path and scanner).
add_test(NAME vst2_install_in_ardour
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/QV_VST/vst2-install.sh ${PROJECT_SOURCE_DIR} ${plain_dir}
                 ${CMAKE_CURRENT_BINARY_DIR}/install-in-ardour)
set_tests_properties(vst2_install_in_ardour PROPERTIES SKIP_RETURN_CODE 3 FIXTURES_REQUIRED vst2_plain_module)
voxarum_real_host_topics(vst2_install_in_ardour)

# The second real host: MusE on a JACK server with the dummy driver, under an Xvfb of the test's own
# (vst2-in-muse.sh); x11_window_probe finds, pictures and closes MusE's windows as a person at the screen would.
add_executable(x11_window_probe QV_VST/X11WindowProbe.cpp)
target_link_libraries(x11_window_probe PRIVATE PkgConfig::X11)
add_test(NAME vst2_in_muse
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/QV_VST/vst2-in-muse.sh ${PROJECT_SOURCE_DIR} ${plain_dir}
                 $<TARGET_FILE:x11_window_probe> ${CMAKE_CURRENT_BINARY_DIR}/in-muse "${shared_dir}")
set_tests_properties(vst2_in_muse PROPERTIES SKIP_RETURN_CODE 3 FIXTURES_REQUIRED vst2_plain_module)
voxarum_real_host_topics(vst2_in_muse)

# The plug-in's own editor on the product skin in a host's X11 window, against the harness's picture of it.
voxarum_test(test_vst2_product_editor_x11 SOURCES QV_VST/Vst2ProductEditorX11Test.cpp
  LIBS qv_vst2 vst2_offline_host pindra3_editor_harness voxarum_golden_images PkgConfig::X11 LABELS x11)

# What the plug-in writes to the host's terminal in a first session with its editor, beside its log.
voxarum_test(test_vst2_terminal SOURCES QV_VST/Vst2TerminalTest.cpp
  LIBS qv_vst2 vst2_offline_host pindra3_editor_harness PkgConfig::X11 LABELS x11)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Vst2TerminalTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "PINDRA3_SOUNDSETS_DIR=\"${PROJECT_SOURCE_DIR}/soundsets\"")

# The preset formats of the plug-in's own editor (offscreen, on the product skin) over a real preset library.
voxarum_test(test_vst2_preset_formats SOURCES QV_VST/Vst2PresetFormatsTest.cpp
  LIBS qv_vst2 vst2_offline_host pindra3_editor_harness)

# The loaded preset's name in the plug-in's own editor (offscreen, on the product skin) across a theme switch, a
# size change and a reopening.
voxarum_test(test_vst2_editor_preset_name SOURCES QV_VST/Vst2EditorPresetNameTest.cpp
  LIBS qv_vst2 vst2_offline_host pindra3_editor_harness)
