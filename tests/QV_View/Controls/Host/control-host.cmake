# Controls over the fake control host, in a program of their own: it links the editor's library but no view
# manager, which the second test proves from the program's symbols.
voxarum_test(test_controls_on_fake_host SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/Knobs/KnobOnHostTest.cpp
  QV_View/SplineEditor/SplineEditorOnHostTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
# The view manager's sources are compiled apart from the controls' also in unity batches (voxarum_unity_batches_apart),
# so the proof holds in every build.
if(TARGET ControlHost_tests)
  add_test(NAME test_controls_link_no_view_manager
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/NoViewManagerSymbols.sh $<TARGET_FILE:ControlHost_tests>)
  # The proof itself fails where it would prove nothing: on a stripped program, one without the controls and one
  # with the view manager (the tests' header program and the editor's viewer).
  add_test(NAME test_no_view_manager_proof
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/NoViewManagerSymbolsTest.sh $<TARGET_FILE:voxarum_test_headers>
                   $<TARGET_FILE:pindra3_editor_viewer>)
endif()
