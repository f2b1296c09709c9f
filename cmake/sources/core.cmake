# The sources of the core layer, one group a room (a folder of VoxarumFrame/). New files go into their room's group.
target_sources(${VOXARUM_TARGET} PRIVATE
  # AudioMan: The audio manager and its parts, its hosts for the core and the controllers, its event queue and
  # services.
  VoxarumFrame/AudioMan/QV_AudioMan.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Engage.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Idle.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Names.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Preferences.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Bypass.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_MultiChannel.cpp
  VoxarumFrame/AudioMan/QV_AudioManEvents.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_RenderHooks.cpp
  VoxarumFrame/AudioMan/QV_AudioManControllerAdapter.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_MidiLearn.cpp
  VoxarumFrame/AudioMan/QV_AudioManCoreAdapter.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Parameters.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Lookups.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_ValueTexts.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Setup.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Reset.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_State.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Presets.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_MidiPrograms.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_RenderEntry.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_PresetFade.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_Meters.cpp
  VoxarumFrame/AudioMan/QV_AudioMan_ProcessBlockUpdate.cpp
  # Base: Standard helpers, logging, version, stop watch, process utilities, the menu-builder interface, the one
  # table of modifier bits.
  VoxarumFrame/Base/QV_StopWatch.cpp
  VoxarumFrame/Base/QV_StopWatchMeter.cpp
  VoxarumFrame/Base/QV_STD_Arguments.cpp
  VoxarumFrame/Base/QV_STD_Assert.cpp
  VoxarumFrame/Base/QV_STD_Format.cpp
  VoxarumFrame/Base/QV_STD_Log.cpp
  VoxarumFrame/Base/QV_STD_LogDestination.cpp
  VoxarumFrame/Base/QV_STD_LogFile.cpp
  VoxarumFrame/Base/QV_STD_LogAudioThread.cpp
  VoxarumFrame/Base/QV_STD_NumberText.cpp
  VoxarumFrame/Base/QV_STD_Scan.cpp
  VoxarumFrame/Base/QV_MacUtils.cpp
  VoxarumFrame/Base/QV_Cocoa.cpp
  VoxarumFrame/Base/QV_Version.cpp
  VoxarumFrame/Base/QV_StandardOutput.cpp
  VoxarumFrame/Base/QV_ProcessUtilities.cpp
  VoxarumFrame/Base/QV_STD_Text.cpp
  VoxarumFrame/Base/QV_STD_Escape.cpp
  VoxarumFrame/Base/QV_STD_Unicode.cpp
  VoxarumFrame/Base/QV_STD_CodePage.cpp
  VoxarumFrame/Base/QV_STD_FileName.cpp
  # Circuits: Modules and circuits: the module base, circuit objects, the main circuit, memory records, the memory
  # a module keeps resident for the audio thread.
  VoxarumFrame/Circuits/QV_ProcessorLevel.cpp
  VoxarumFrame/Circuits/QV_AudioObject.cpp
  VoxarumFrame/Circuits/QV_AudioObject_Names.cpp
  VoxarumFrame/Circuits/QV_AudioObject_Memory.cpp
  VoxarumFrame/Circuits/QV_AudioObject_Parameters.cpp
  VoxarumFrame/Circuits/QV_ModuleLatencySum.cpp
  VoxarumFrame/Circuits/QV_CircuitObject.cpp
  VoxarumFrame/Circuits/QV_CircuitObject_Setup.cpp
  VoxarumFrame/Circuits/QV_CircuitObject_Run.cpp
  VoxarumFrame/Circuits/QV_CircuitObject_Fade.cpp
  VoxarumFrame/Circuits/QV_MainLoopCircuit.cpp
  VoxarumFrame/Circuits/QV_ChannelRouting.cpp
  VoxarumFrame/Circuits/QV_MemoryRecord.cpp
  VoxarumFrame/Circuits/QV_ResidentBlock.cpp
  VoxarumFrame/Circuits/QV_AudioBuffer.cpp
  VoxarumFrame/Circuits/QV_ModuleParameterTraits.cpp
  VoxarumFrame/Circuits/ParameterContainerModule.cpp
  VoxarumFrame/Circuits/QV_EffectParameterTemplates.cpp
  VoxarumFrame/Circuits/QV_AudioObject_Sections.cpp
  # DSP: FFT, polyphase filters, tables, tuning tables, math, alignment and lock-free helpers.
  VoxarumFrame/DSP/QV_SampleSanitizer.cpp
  VoxarumFrame/DSP/QV_SharedTables.cpp
  VoxarumFrame/DSP/QV_UtilityTables.cpp
  VoxarumFrame/DSP/QV_FilterTables.cpp
  VoxarumFrame/DSP/QV_Polyphase.cpp
  VoxarumFrame/DSP/QV_FastRandom.cpp
  VoxarumFrame/DSP/QV_AlignmentCheck.cpp
  VoxarumFrame/DSP/QV_FFT.cpp
  VoxarumFrame/DSP/QV_math_Spectrum.cpp
  VoxarumFrame/DSP/QV_math_Windows.cpp
  VoxarumFrame/DSP/QV_TuningTable.cpp
  # Events: Event pools and queue, the musical clock, command tables, the InterCom ring.
  VoxarumFrame/Events/QV_EventPools.cpp
  VoxarumFrame/Events/QV_EventPools_Duplicates.cpp
  VoxarumFrame/Events/QV_MusicalClock.cpp
  VoxarumFrame/Events/QV_InterComObject.cpp
  VoxarumFrame/Events/QV_InterComRing.cpp
  VoxarumFrame/Events/QV_CommandFlags.cpp
  VoxarumFrame/Events/QV_CommandTables.cpp
  # Filesystem: Folders, standard folders, the product directory, file views and maps, locks, replacing files, the
  # file tree, the file-system observer.
  VoxarumFrame/Filesystem/QV_FileIdentity.cpp
  VoxarumFrame/Filesystem/QV_FilesystemSupport.cpp
  VoxarumFrame/Filesystem/QV_FilesystemListing.cpp
  VoxarumFrame/Filesystem/QV_FilesystemWorkspace.cpp
  VoxarumFrame/Filesystem/QV_StandardFolders.cpp
  VoxarumFrame/Filesystem/QV_ProductDirectory.cpp
  VoxarumFrame/Filesystem/QV_FileView.cpp
  VoxarumFrame/Filesystem/QV_FileMap.cpp
  VoxarumFrame/Filesystem/QV_StartFile.cpp
  VoxarumFrame/Filesystem/QV_FileLock.cpp
  VoxarumFrame/Filesystem/QV_WaitingFileLock.cpp
  VoxarumFrame/Filesystem/QV_FileTree.cpp
  VoxarumFrame/Filesystem/QV_FilesystemObserver.cpp
  VoxarumFrame/Filesystem/QV_FilesystemEventBatch.cpp
  VoxarumFrame/Filesystem/QV_ReplacingFile.cpp
  VoxarumFrame/Filesystem/QV_WriterLeftovers.cpp
  # Geometry: Points, rectangles, curves and clipping.
  VoxarumFrame/Geometry/QV_Geometry.cpp
  VoxarumFrame/Geometry/QV_GeometrySplines.cpp
  VoxarumFrame/Geometry/QV_GeometryClip.cpp
  # Midi: MIDI events, controllers with their paths and names, smoothing, MIDI assignments.
  VoxarumFrame/Midi/QV_ControllerSmoothing.cpp
  VoxarumFrame/Midi/QV_HeldInputStream.cpp
  VoxarumFrame/Midi/QV_MIDIAssignMap.cpp
  VoxarumFrame/Midi/QV_MIDIAssignLine.cpp
  VoxarumFrame/Midi/QV_MIDIAssignFile.cpp
  VoxarumFrame/Midi/QV_MidiControllerPath.cpp
  VoxarumFrame/Midi/QV_MidiEvent.cpp
  VoxarumFrame/Midi/QV_MidiEventChain.cpp
  VoxarumFrame/Midi/QV_MidiControllerNames.cpp
  # Objects: The object model: objects, trees, the object host, named registries.
  VoxarumFrame/Objects/QV_NamedEntryRegistry.cpp
  VoxarumFrame/Objects/QV_Object.cpp
  VoxarumFrame/Objects/QV_ObjectRegistry.cpp
  VoxarumFrame/Objects/QV_DestructionWatch.cpp
  VoxarumFrame/Objects/QV_Tree.cpp
  VoxarumFrame/Objects/QV_ObjectProperties.cpp
  # Parameters: The parameter core (QV_ParaMan and its parts), records, blocks, keywords, direct modulation.
  VoxarumFrame/Parameters/QV_DirectModulationTables.cpp
  VoxarumFrame/Parameters/QV_ParameterBlock.cpp
  VoxarumFrame/Parameters/QV_ParaMan.cpp
  VoxarumFrame/Parameters/QV_ParaMan_Records.cpp
  VoxarumFrame/Parameters/QV_ParaMan_OwnValues.cpp
  VoxarumFrame/Parameters/QV_ParaMan_Table.cpp
  VoxarumFrame/Parameters/QV_ParaMan_Values.cpp
  VoxarumFrame/Parameters/QV_ParaMan_Process.cpp
  VoxarumFrame/Parameters/QV_ParaMan_Sources.cpp
  VoxarumFrame/Parameters/QV_ParaMan_Lookup.cpp
  VoxarumFrame/Parameters/QV_ParameterProcessor.cpp
  VoxarumFrame/Parameters/QV_ParameterInfo.cpp
  VoxarumFrame/Parameters/QV_ParameterOptionNames.cpp
  VoxarumFrame/Parameters/QV_ParamKeyWords_Objects.cpp
  VoxarumFrame/Parameters/QV_ParamKeyWords.cpp
  VoxarumFrame/Parameters/QV_EngineParameterCore.cpp
  VoxarumFrame/Parameters/QV_EqDescription.cpp
  # PatchState: State code, the patch text reader and writer, binary text, custom parameter files.
  VoxarumFrame/PatchState/QV_PatchTextReader.cpp
  VoxarumFrame/PatchState/QV_PatchTextLayout.cpp
  VoxarumFrame/PatchState/QV_PatchTextCheck.cpp
  VoxarumFrame/PatchState/QV_PatchTextReader_Lines.cpp
  VoxarumFrame/PatchState/QV_PatchTextReader_Keys.cpp
  VoxarumFrame/PatchState/QV_PatchTextReader_Parameters.cpp
  VoxarumFrame/PatchState/QV_BinaryTextCompress.cpp
  VoxarumFrame/PatchState/QV_BinaryTextExpand.cpp
  VoxarumFrame/PatchState/QV_PatchState_Compact.cpp
  VoxarumFrame/PatchState/QV_PatchState_Chunks.cpp
  VoxarumFrame/PatchState/QV_PatchTextWriter.cpp
  VoxarumFrame/PatchState/QV_PatchState_Text.cpp
  VoxarumFrame/PatchState/QV_ParaManState.cpp
  VoxarumFrame/PatchState/QV_CustomParams.cpp
  VoxarumFrame/PatchState/QV_CustomParams_File.cpp
  # Preferences: The preference store and its views, audio preferences.
  VoxarumFrame/Preferences/QV_AudioPrefItems.cpp
  VoxarumFrame/Preferences/QV_PreferencesAudio.cpp
  VoxarumFrame/Preferences/QV_PreferencesAudio_Midi.cpp
  VoxarumFrame/Preferences/QV_AudioPreferenceExtractor.cpp
  VoxarumFrame/Preferences/QV_AudioPreferenceStoreAdapter.cpp
  VoxarumFrame/Preferences/QV_Preferences.cpp
  VoxarumFrame/Preferences/QV_PreferencesView.cpp
  # PresetFiles: The containers presets come in: RIFF, NKS, preset adapters and extensions, the preset format table.
  VoxarumFrame/PresetFiles/QV_ModulePresetLink.cpp
  VoxarumFrame/PresetFiles/QV_RiffContainer.cpp
  VoxarumFrame/PresetFiles/NKS_File.cpp
  VoxarumFrame/PresetFiles/NKS_ControllerAssignments.cpp
  VoxarumFrame/PresetFiles/QV_PresetExtension.cpp
  VoxarumFrame/PresetFiles/QV_PresetFormatTable.cpp
  # Product: What a product and a host are: plug-in definitions, process description, instance records, host codes.
  VoxarumFrame/Product/QV_InstanceRecs.cpp
  VoxarumFrame/Product/QV_PluginDefinition.cpp
  VoxarumFrame/Product/QV_StandAloneParams.cpp
  # Render: The chunked render, the multi-channel renderer, the process block and the render hooks.
  VoxarumFrame/Render/QV_MultiChannelRenderer.cpp
  VoxarumFrame/Render/QV_AudioManRender.cpp
  VoxarumFrame/Render/QV_AudioManRender_Stereo.cpp
  # Scripts: The script machine, its compiler, formulas, the keyword manager.
  VoxarumFrame/Scripts/QV_Formula_Builtins.cpp
  VoxarumFrame/Scripts/QV_Formula_Compile.cpp
  VoxarumFrame/Scripts/QV_Formula_Tree.cpp
  VoxarumFrame/Scripts/QV_KeyWordMan.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler.cpp
  VoxarumFrame/Scripts/QV_ScriptAccessor.cpp
  VoxarumFrame/Scripts/QV_ScriptBuiltins.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler_Compile.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler_Identifiers.cpp
  VoxarumFrame/Scripts/QV_ScriptInstructions.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler_Run.cpp
  VoxarumFrame/Scripts/QV_ScriptNumbers.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler_Statements.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler_Variables.cpp
  VoxarumFrame/Scripts/QV_MachineCompiler_Writer.cpp
  VoxarumFrame/Scripts/ExpressionHandler.cpp
  # Text: Strings, raw streams, text scanning, script lines, smart enums, name comparison.
  VoxarumFrame/Text/SmartEnum.cpp
  VoxarumFrame/Text/QV_CompareLikeFinder.cpp
  VoxarumFrame/Text/QV_ScriptLine.cpp
  VoxarumFrame/Text/QV_RawStream.cpp
  VoxarumFrame/Text/QV_String.cpp
  VoxarumFrame/Text/QV_TextScanner.cpp
  # ValueTexts: Value texts and converters, name blocks and lists.
  VoxarumFrame/ValueTexts/QV_ValueString.cpp
  VoxarumFrame/ValueTexts/QV_ValueToString.cpp
  VoxarumFrame/ValueTexts/QV_ValueConverters.cpp
  VoxarumFrame/ValueTexts/QV_ValueTextNumbers.cpp
  VoxarumFrame/ValueTexts/QV_ConverterTypeNames.cpp
  # Voices: The voice circuit and its parts, pitch, random source, note scheduler, gate events, MPE, the voice mixer.
  VoxarumFrame/Voices/QV_MultiChannelMIDI_NoteCount.cpp
  VoxarumFrame/Voices/QV_MPE_GlobalChannelProcessor.cpp
  VoxarumFrame/Voices/QV_GateEventChain.cpp
  VoxarumFrame/Voices/QV_NoteScheduler.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_Parameters.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_Allocation.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_Events.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_NoteCount.cpp
  VoxarumFrame/Voices/QV_VoicePitch.cpp
  VoxarumFrame/Voices/QV_VoiceRandom.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_Pitch.cpp
  VoxarumFrame/Voices/QV_SimpleVoiceMixer.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_Render.cpp
  VoxarumFrame/Voices/QV_VoiceCircuit_Slice.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC
  Boost::filesystem
  Boost::iostreams
  ZLIB::ZLIB
  fmt::fmt
  PkgConfig::UTF8PROC
  msgpackc-cxx
  utf8::cpp
)
