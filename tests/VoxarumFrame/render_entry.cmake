voxarum_test(test_render_entry SOURCES
  VoxarumFrame/RenderEntryTest.cpp
  VoxarumFrame/LevelMetersTest.cpp
)
voxarum_test(test_render_entry_allocation SOURCES VoxarumFrame/RenderEntryAllocationTest.cpp)
