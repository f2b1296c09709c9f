# The X11 window backend: event decoding without a server, the window itself under its own Xvfb.
voxarum_test(test_x11_events SOURCES Platform/AppKit/X11EventDecoderTest.cpp)
voxarum_test(test_x11_window SOURCES Platform/AppKit/X11WindowTest.cpp LABELS x11)
voxarum_test(test_x11_event_allocation SOURCES Platform/AppKit/X11EventAllocationTest.cpp LABELS x11)
voxarum_test(test_x11_dnd SOURCES Platform/AppKit/X11DndTest.cpp LABELS x11)
voxarum_test(test_x11_cursors SOURCES Platform/AppKit/X11CursorTest.cpp LABELS x11)
voxarum_test(test_x11_clipboard SOURCES Platform/AppKit/X11ClipboardTest.cpp LABELS x11)
set_source_files_properties(Platform/AppKit/X11ClipboardTest.cpp Platform/AppKit/X11DndTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_FUZZ_FOUND=\"${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz-found\"")
