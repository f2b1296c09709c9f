# Stand-ins for the platform calls of the framework's small utilities: locale, URLs, images, code location.
target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Darwin/ImagePath.cpp
  Platform/Foundation/Locale.cpp
  Platform/Foundation/URL.cpp
  Platform/CoreGraphics/Image.cpp
  Platform/AppKit/Image.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC utf8::cpp ${CMAKE_DL_LIBS})
