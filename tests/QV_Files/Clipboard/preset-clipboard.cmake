voxarum_test(test_preset_clipboard_commands SOURCES
  QV_Files/Clipboard/PresetClipboardCommandsTest.cpp
  LIBS voxarum_view
)
