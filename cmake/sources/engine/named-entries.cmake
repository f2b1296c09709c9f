# The registry belongs to the menu subsystem; the engine registers its menus at load, so it links here.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_View/QV_NamedEntryRegistry.cpp
)
