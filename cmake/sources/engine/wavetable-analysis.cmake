target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/WavetableAnalysis/AnalysisTransforms.cpp
  ObjectLibrary/WavetableAnalysis/AudioToWavetable.cpp
  ObjectLibrary/WavetableAnalysis/AudioToWavetable_Closeness.cpp
  ObjectLibrary/WavetableAnalysis/AudioToWavetable_Frames.cpp
  ObjectLibrary/WavetableAnalysis/AudioToWavetable_Refinement.cpp
  ObjectLibrary/WavetableAnalysis/AudioToWavetable_Segmentation.cpp
  ObjectLibrary/WavetableAnalysis/AudioToWavetable_Spectra.cpp
  ObjectLibrary/WavetableAnalysis/FrameSelectors.cpp
  ObjectLibrary/WavetableAnalysis/PitchDetection.cpp
  ObjectLibrary/WavetableAnalysis/SpectralWeighting.cpp
  ObjectLibrary/WavetableAnalysis/WaveImportAnalysis.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC Eigen3::Eigen)
# Eigen's checks throw (see AnalysisEigen.h); the guard is public so every user of the engine includes Eigen the
# same way.
target_compile_definitions(${VOXARUM_TARGET} PUBLIC
  "EIGEN_DENSEBASE_PLUGIN=\"ObjectLibrary/WavetableAnalysis/EigenAssertGuard.h\"")
