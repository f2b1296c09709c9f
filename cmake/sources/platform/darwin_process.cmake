target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Darwin/Clock.cpp
  Platform/Darwin/Process.cpp
  Platform/Darwin/ThreadName.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Threads::Threads)
