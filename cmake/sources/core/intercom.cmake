# InterCom message ring and its text form.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_InterComRing.cpp
)
