# The AAX plug-in interface: description, process procedures and the effect-parameters object.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_AAX/QV_AAX_Chunks.cpp
  QV_AAX/QV_AAX_CustomData.cpp
  QV_AAX/QV_AAX_Describe.cpp
  QV_AAX/QV_AAX_ParameterIds.cpp
  QV_AAX/QV_AAX_ParameterKinds.cpp
  QV_AAX/QV_AAX_Parameters.cpp
  QV_AAX/QV_AAX_Process.cpp
  QV_AAX/QV_AAX_StemFormats.cpp
)
