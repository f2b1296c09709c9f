target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Accelerate/QV_DoubleFFT.cpp
  Platform/Accelerate/QV_FFTWPlannerLock.cpp
  Platform/Accelerate/QV_RealFFT.cpp
  Platform/Accelerate/QV_VectorMath.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC PkgConfig::FFTW3F PkgConfig::FFTW3)
