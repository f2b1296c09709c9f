target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/Accelerate/QV_DoubleFFT.cpp
  Platform/Accelerate/QV_FFTWPlannerLock.cpp
  Platform/Accelerate/QV_RealFFT.cpp
  Platform/Accelerate/QV_VectorMath.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC PkgConfig::FFTW3F PkgConfig::FFTW3)
# Nothing reads errno: without it the square-root loop runs as vector code, with the same correctly rounded results.
# Its own math flag: the shared precompiled header was built without it.
set_source_files_properties(Platform/Accelerate/QV_VectorMath.cpp PROPERTIES COMPILE_OPTIONS -fno-math-errno
                            SKIP_PRECOMPILE_HEADERS ON)
