target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/CoreFoundation/SystemText.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC utf8::cpp)
