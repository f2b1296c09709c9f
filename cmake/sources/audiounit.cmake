# The audio-unit instrument and effect (a tested library: no Linux host loads audio units).
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_AudioUnit/QV_AUFactories.cpp
  QV_AudioUnit/QV_AUWrapper.cpp
  QV_AudioUnit/QV_AUWrapper_Properties.cpp
  QV_AudioUnit/VoxarumAU.cpp
  QV_AudioUnit/VoxarumMD.cpp
)
# The AudioUnit editor's view interface over the unit's properties and listeners, and its view factory.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_AudioUnit/QV_AU_View_Interface.cpp
  QV_AudioUnit/QV_AU_View_InterfaceConnections.cpp
  QV_AudioUnit/QV_CocoaViewInterface.cpp
  QV_AudioUnit/QV_CocoaView.cpp
  QV_AudioUnit/QV_Pindra3_CocoaViewFactoryKRL1.cpp
)
