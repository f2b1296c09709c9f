# The sources of the reusable modules layer, one group a room (a folder of ObjectLibrary/). New files go into their
# room's group.
target_sources(${VOXARUM_TARGET} PRIVATE
  # Modulators: LFOs, layer memory, module descriptors, MIDI RPNs.
  ObjectLibrary/Modulators/QV_Lfo.cpp
  ObjectLibrary/Modulators/QV_Lfo_Tables.cpp
  ObjectLibrary/Modulators/QV_LfoGenerators.cpp
  ObjectLibrary/Modulators/QV_MIDI_RPNs.cpp
  # SplineEditing: Editing and fitting splines: clean-up, curve fitter, moves, paste, placing by length, reduction,
  # selection, smoothing, transforms.
  ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.cpp
  ObjectLibrary/SplineEditing/UnoSpline_FitMeasures.cpp
  ObjectLibrary/SplineEditing/UnoSpline_PlaceByLength.cpp
  ObjectLibrary/SplineEditing/UnoSpline_Selection.cpp
  ObjectLibrary/SplineEditing/UnoSpline_Smoothing.cpp
  ObjectLibrary/SplineEditing/UnoSpline_CleanUp.cpp
  ObjectLibrary/SplineEditing/UnoSpline_Move.cpp
  ObjectLibrary/SplineEditing/UnoSpline_Transforms.cpp
  ObjectLibrary/SplineEditing/UnoSpline_Paste.cpp
  ObjectLibrary/SplineEditing/UnoSpline_Reduce.cpp
  ObjectLibrary/SplineEditing/UnoSpline_HandleSearch.cpp
  ObjectLibrary/SplineEditing/UnoSpline_AnchorLanes.cpp
  ObjectLibrary/SplineEditing/UnoSpline_GraphBounds.cpp
  ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.cpp
  # SplineMorphing: Morphing sets of unordered splines.
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CrossfadeMorph.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_MorphHandles.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_MorphMatches.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_PeaksAndValleys.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveDefaults.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.cpp
  ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Geometry.cpp
  # Splines: Splines held and evaluated: arrays, points, evaluation, segments, extent, guides, loops, curve text,
  # sorting.
  ObjectLibrary/Splines/UnoSpline_Guide.cpp
  ObjectLibrary/Splines/UnoSpline_Loop.cpp
  ObjectLibrary/Splines/UnoSpline_SegmentSampler.cpp
  ObjectLibrary/Splines/UnoSpline_SegmentToRelative.cpp
  ObjectLibrary/Splines/UnoSpline_Array.cpp
  ObjectLibrary/Splines/UnoSpline_Evaluation.cpp
  ObjectLibrary/Splines/UnoSpline_Points.cpp
  ObjectLibrary/Splines/UnoSpline_Segments.cpp
  ObjectLibrary/Splines/UnoSpline_Sort.cpp
  ObjectLibrary/Splines/UnoSpline_CurveText.cpp
  # WaveFiles: WAV loading and wave sources, RIFF chunks, the command-line parser of module files.
  ObjectLibrary/WaveFiles/QV_RiffChunks.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader_Files.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader_FrameOps.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader_Formula.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader_Interpolate.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader_Script.cpp
  ObjectLibrary/WaveFiles/QV_WavLoader_Sources.cpp
  ObjectLibrary/WaveFiles/kr_CLP_Arguments.cpp
  ObjectLibrary/WaveFiles/kr_CLP_Parser.cpp
  # WavetableAnalysis: Audio to wavetable: pitch analysis, frame selection and resynthesis.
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
# The audio-to-wavetable analysis does dense linear algebra.
target_link_libraries(${VOXARUM_TARGET} PUBLIC
  Eigen3::Eigen
)
# Eigen's checks throw (see AnalysisEigen.h); the guard is public so every user of the modules includes Eigen the
# same way.
target_compile_definitions(${VOXARUM_TARGET} PUBLIC
  "EIGEN_DENSEBASE_PLUGIN=\"ObjectLibrary/WavetableAnalysis/EigenAssertGuard.h\"")
