target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/DSP_SVF.cpp
  Projects/Talvin3/Crelk_Delay.cpp
  Projects/Talvin3/Crelk_Reverb.cpp
  Projects/Talvin3/Crelk_DelayDSP.cpp
  Projects/Talvin3/Crelk_ReverbDSP.cpp
  Projects/Talvin3/ModulatedDelay.cpp
)
