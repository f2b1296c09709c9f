# The microtuning client (a tuning library is loaded at run time when installed).
target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/MTS/QV_MTSClient.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC ${CMAKE_DL_LIBS})
