# InterCom message ring, its text form and the message module.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_InterComObject.cpp
  VoxarumFrame/QV_InterComRing.cpp
)
