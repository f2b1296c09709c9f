# The sources of the engine layer, one group a room (a folder of Projects/). New files go into their room's group.
target_sources(${VOXARUM_TARGET} PRIVATE
  # Talvin3/Effects: Delay, reverb, the state-variable filter and the modulated delay.
  Projects/Talvin3/Effects/DSP_SVF.cpp
  Projects/Talvin3/Effects/Crelk_Delay.cpp
  Projects/Talvin3/Effects/Crelk_Reverb.cpp
  Projects/Talvin3/Effects/Crelk_DelayDSP.cpp
  Projects/Talvin3/Effects/Crelk_ReverbDSP.cpp
  Projects/Talvin3/Effects/Crelk_ReverbDecay.cpp
  Projects/Talvin3/Effects/ModulatedDelay.cpp
  # Talvin3/Envelopes: Envelopes and the MSEG.
  Projects/Talvin3/Envelopes/Talvin3_EnvelopeGenerator.cpp
  Projects/Talvin3/Envelopes/Talvin3_MSEGRenderer.cpp
  Projects/Talvin3/Envelopes/Talvin3_Envelope.cpp
  Projects/Talvin3/Envelopes/Talvin3_MSEG.cpp
  # Talvin3/Modulation: Modulation matrices, parameter modulation, controller control, expression helpers, noise,
  # source look-up.
  Projects/Talvin3/Modulation/Talvin3_ModSourceLookup.cpp
  Projects/Talvin3/Modulation/ModNoise.cpp
  Projects/Talvin3/Modulation/ModExpressionHelper.cpp
  Projects/Talvin3/Modulation/QV_ModMatrix.cpp
  Projects/Talvin3/Modulation/QV_ModMatrixTables.cpp
  Projects/Talvin3/Modulation/QV_ParaMod.cpp
  Projects/Talvin3/Modulation/QV_CCControlModule.cpp
  # Talvin3/OscEffects: The oscillator effect interface and the slot menu.
  Projects/Talvin3/OscEffects/Y3_OscFX.cpp
  Projects/Talvin3/OscEffects/Y3_OscFXMenu.cpp
  # Talvin3/OscEffects/Spectral: Oscillator effects over harmonics, with their tables.
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Formant.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideTables.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Lowpass.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralFocus.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_DecayTable.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Dissociate.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralDecay.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralNoise.cpp
  Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Twinkles.cpp
  # Talvin3/OscEffects/Waveform: Oscillator effects over the wave's samples.
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DX.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DualWave.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_PhaseDistortion.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Posterize.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Rephase.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Scrambler.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Symmetry.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Sync.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Window.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Zoom.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DX.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Scrambler.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.cpp
  # Talvin3/Oscillator: The oscillator, its wavetable voices, the wave generator, unison and curve rendering.
  Projects/Talvin3/Oscillator/Y3O_CurveRender.cpp
  Projects/Talvin3/Oscillator/Y3O_CurveRender_Chords.cpp
  Projects/Talvin3/Oscillator/Y3O_CurveRender_Exact.cpp
  Projects/Talvin3/Oscillator/Y3O_CurveMorph.cpp
  Projects/Talvin3/Oscillator/Talvin3_OscGeometry.cpp
  Projects/Talvin3/Oscillator/Talvin3_OscillatorWave.cpp
  Projects/Talvin3/Oscillator/Y3O_WaveGenerator.cpp
  Projects/Talvin3/Oscillator/Y3O_WavePlot.cpp
  Projects/Talvin3/Oscillator/Y3O_WaveSpectrum.cpp
  Projects/Talvin3/Oscillator/Talvin3_Oscillator.cpp
  Projects/Talvin3/Oscillator/Talvin3_OscillatorParameters.cpp
  Projects/Talvin3/Oscillator/Talvin3_Oscillator_Additive.cpp
  Projects/Talvin3/Oscillator/Y3O_Unison.cpp
  Projects/Talvin3/Oscillator/Talvin3_WavetableVoice.cpp
  Projects/Talvin3/Oscillator/Y3_AdditiveHarmonicTuner.cpp
  Projects/Talvin3/Oscillator/Y3O_SineBank.cpp
  # Talvin3/Product: The product's audio manager and its parts, the default patch, statics.
  Projects/Talvin3/Product/Pindra3_AudioMan_Patch.cpp
  Projects/Talvin3/Product/Pindra3_DefaultPatch.cpp
  Projects/Talvin3/Product/Pindra3_AudioMan_HostModulation.cpp
  Projects/Talvin3/Product/Pindra3_AudioMan_Render.cpp
  Projects/Talvin3/Product/Pindra3_AudioMan.cpp
  Projects/Talvin3/Product/Pindra3_Statics.cpp
)
# The effects' per-sample selects and block maths run as vector code only when the compiler may evaluate both
# sides of a select; no code here reads floating-point exception flags, so results stay the same.
set_source_files_properties(
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DX.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Scrambler.cpp
  Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.cpp
  PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
