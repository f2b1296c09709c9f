# The sources of the platform layer, grouped by area. New files go into the group they belong to.
target_sources(${VOXARUM_TARGET} PRIVATE
  # The "AAX-lite" stand-in: description, parameter and MIDI interfaces the AAX wrapper speaks, as recording fakes.
  Platform/aax/AAX_Description.cpp
  Platform/aax/AAX_EffectGUI.cpp
  Platform/aax/AAX_EffectParameters.cpp
  Platform/aax/AAX_HostServices.cpp
  Platform/aax/AAX_Parameter.cpp
  # The audio-unit layer: our own audio-unit base classes, the host-side calls and a CoreFoundation-like value model.
  Platform/ausdk/AUBase.cpp
  Platform/ausdk/AUEffectBase.cpp
  Platform/ausdk/AUMIDIBase.cpp
  Platform/ausdk/AudioToolbox.cpp
  Platform/CoreFoundation/CFTypes.cpp
  Platform/Accelerate/QV_DoubleFFT.cpp
  Platform/Accelerate/QV_FFTWPlannerLock.cpp
  Platform/Accelerate/QV_RealFFT.cpp
  Platform/Accelerate/QV_VectorMath.cpp
  Platform/CoreFoundation/PropertyList.cpp
  Platform/CoreFoundation/BinaryPropertyList.cpp
  Platform/CoreFoundation/ObjectRelease.cpp
  Platform/CoreFoundation/SystemText.cpp
  Platform/Darwin/Backtrace.cpp
  Platform/Darwin/FileCopy.cpp
  Platform/Darwin/FileSync.cpp
  Platform/Darwin/RegularFile.cpp
  Platform/Darwin/TemporaryFile.cpp
  Platform/Darwin/Clock.cpp
  Platform/Darwin/Process.cpp
  Platform/Darwin/ThreadName.cpp
  Platform/Darwin/ThreadIdentity.cpp
  Platform/Darwin/SystemControl.cpp
  Platform/Darwin/VolumeCase.cpp
  Platform/Foundation/StandardFolders.cpp
  Platform/Foundation/FileAttributes.cpp
  Platform/Foundation/ProcessInfo.cpp
  Platform/Foundation/Trash.cpp
  Platform/Foundation/Workspace.cpp
  Platform/Foundation/DesktopFolder.cpp
  Platform/Foundation/StateFolder.cpp
  Platform/Foundation/PrivateTempFolder.cpp
  Platform/FSEvents/InotifyStream.cpp
  Platform/FSEvents/FolderChangeWatch.cpp
  Platform/FSEvents/FileChangeWatch.cpp
  # The VST3 preset container as the preset browser reads it.
  Platform/vst3/PresetFile.cpp
  # Stand-ins for the platform calls of the framework's small utilities: locale, URLs, images, code location.
  Platform/Darwin/ImagePath.cpp
  Platform/Foundation/Locale.cpp
  Platform/Foundation/URL.cpp
  Platform/CoreGraphics/Image.cpp
  # The drawing layer: cairo, RGBA-buffer and recording contexts, PNG decoding, FreeType fonts and text lines.
  Platform/CoreGraphics/CairoContext.cpp
  Platform/CoreGraphics/RGBAContext.cpp
  Platform/CoreGraphics/RecordingContext.cpp
  Platform/CoreGraphics/PngDecoder.cpp
  Platform/CoreText/Font.cpp
  Platform/CoreText/Line.cpp
  Platform/AppKit/Image.cpp
  # The window an editor shows in: the offscreen one (no window system).
  Platform/AppKit/OffscreenWindow.cpp
  # The window system's pointers (system pointers by theme name, image pointers), its popup menus, alerts and open
  # panel.
  Platform/AppKit/Cursor.cpp
  Platform/AppKit/PopupMenu.cpp
  Platform/AppKit/AlertPanel.cpp
  Platform/AppKit/OpenPanel.cpp
  Platform/AppKit/X11Cursor.cpp
  Platform/AppKit/X11PopupMenu.cpp
  Platform/AppKit/X11AlertPanel.cpp
  # The microtuning client (a tuning library is loaded at run time when installed).
  Platform/MTS/QV_MTSClient.cpp
  Platform/CoreFoundation/RunLoop.cpp
  Platform/CoreFoundation/RunLoopTimer.cpp
  # The X11 backend of the editor's window: the process's own connection, the window and its event decoding.
  Platform/AppKit/X11Display.cpp
  Platform/AppKit/X11EventDecoder.cpp
  Platform/AppKit/X11Window.cpp
  Platform/AppKit/X11ScreenArea.cpp
  # Drops from other programs: XDND on the X11 window, dragged and copied files as text/uri-list.
  Platform/AppKit/X11Dnd.cpp
  Platform/AppKit/UriList.cpp
  Platform/AppKit/Pasteboard.cpp
  # The CLIPBOARD selection of the viewer's X11 window, bridged to the pasteboard.
  Platform/AppKit/X11Clipboard.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC
  PkgConfig::FFTW3F
  PkgConfig::FFTW3
  PkgConfig::LIBXML2
  PkgConfig::CAIRO
  PkgConfig::FREETYPE
  PkgConfig::FONTCONFIG
  PkgConfig::LIBPNG
  PkgConfig::X11
  PkgConfig::XEXT
  PkgConfig::XRANDR
  PkgConfig::XFIXES
  PkgConfig::XCURSOR
  utf8::cpp
  Threads::Threads
  ${CMAKE_DL_LIBS}
)
# Nothing reads errno: without it the square-root loop runs as vector code, with the same correctly rounded results.
# Its own math flag: the shared precompiled header was built without it.
set_source_files_properties(Platform/Accelerate/QV_VectorMath.cpp PROPERTIES COMPILE_OPTIONS -fno-math-errno
                            SKIP_PRECOMPILE_HEADERS ON)
