# The parameter record and value-string types the module base needs, until the parameter-record work lands.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_ParameterInfo.cpp
  VoxarumFrame/QV_ValueString.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC fmt::fmt)
