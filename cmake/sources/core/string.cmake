target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_RawStream.cpp
  QV_Files/QV_String.cpp
)
