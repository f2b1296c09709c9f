target_sources(${VOXARUM_TARGET} PRIVATE VoxarumFrame/QV_MPE_GlobalChannelProcessor.cpp)
