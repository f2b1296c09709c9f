voxarum_test(test_events SOURCES
  VoxarumFrame/AudioMan/EventQueueTest.cpp
  VoxarumFrame/AudioMan/DuplicateNotesTest.cpp
  VoxarumFrame/Events/MusicalClockTest.cpp
  VoxarumFrame/Circuits/ChannelRoutingTest.cpp
  VoxarumFrame/Circuits/RenderChunksTest.cpp
  VoxarumFrame/Render/AudioManRenderTest.cpp
)
voxarum_test(test_events_allocation SOURCES VoxarumFrame/Circuits/RenderChunksAllocationTest.cpp)
voxarum_test(test_events_threads SOURCES VoxarumFrame/AudioMan/EventQueueThreadsTest.cpp CONCURRENCY)
