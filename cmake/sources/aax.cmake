# The sources of the aax layer, grouped by area. New files go into the group they belong to.
target_sources(${VOXARUM_TARGET} PRIVATE
  # The AAX plug-in interface: description, process procedures and the effect-parameters object.
  QV_AAX/QV_AAX_Parameters_Chunks.cpp
  QV_AAX/QV_AAX_Parameters_CustomData.cpp
  QV_AAX/QV_AAX_Describe.cpp
  QV_AAX/QV_AAX_ParameterIds.cpp
  QV_AAX/QV_AAX_ParameterKinds.cpp
  QV_AAX/QV_AAX_Parameters.cpp
  QV_AAX/QV_AAX_Process.cpp
  QV_AAX/QV_AAX_StemFormats.cpp
  # The AAX editor: its window glue and its view interface over the effect's custom data and the host's
  # parameter entries.
  QV_AAX/QV_AAX_EffectGUI_Cocoa.cpp
  QV_AAX/QV_AAX_ViewInterface.cpp
)
