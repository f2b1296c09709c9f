voxarum_test(test_events SOURCES
  VoxarumFrame/EventQueueTest.cpp
  VoxarumFrame/DuplicateNotesTest.cpp
  VoxarumFrame/MusicalClockTest.cpp
  VoxarumFrame/ChannelRoutingTest.cpp
  VoxarumFrame/RenderChunksTest.cpp
  VoxarumFrame/AudioManRenderTest.cpp
)
voxarum_test(test_events_allocation SOURCES VoxarumFrame/RenderChunksAllocationTest.cpp)
voxarum_test(test_events_threads SOURCES VoxarumFrame/EventQueueThreadsTest.cpp CONCURRENCY)
