# The product audio manager's host modulation and render preparation.
target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Pindra3_AudioMan_HostModulation.cpp
  Projects/Talvin3/Pindra3_AudioMan_Render.cpp
)
