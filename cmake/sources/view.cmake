# The sources of the editor layer, grouped by area. New files go into the group they belong to.
target_sources(${VOXARUM_TARGET} PRIVATE
  # The editor's object tree: named GUI objects with typed properties, undo steps, the control-type records and
  # registrar, and button actions.
  QV_View/QV_View_Property.cpp
  QV_View/QV_GuiObject.cpp
  QV_View/QV_GuiObjectProperties.cpp
  QV_View/QV_UndoObject.cpp
  QV_View/QV_ControlTypeRecords.cpp
  QV_View/QV_View_ControlsRegistrar.cpp
  QV_View/View_ButtonAction.cpp
  # Layout containers (base, resize policy, stack, line flow, spacer) and the animations of controls.
  QV_View/Layout/QV_LayoutBase.cpp
  QV_View/Layout/QV_LayoutResizePolicy.cpp
  QV_View/Layout/QV_LayoutContainer.cpp
  QV_View/Layout/QV_LayoutStack.cpp
  QV_View/Layout/QV_LayoutLineFlow.cpp
  QV_View/Layout/QV_LayoutSpacer.cpp
  QV_View/Animation/QV_Animation.cpp
  # The control base: construction, ports and value flow, slots and messages, geometry and the drawing pass.
  QV_View/QV_ViewControl.cpp
  QV_View/QV_ViewControlPorts.cpp
  QV_View/QV_ViewControlMessages.cpp
  QV_View/QV_ViewControlGeometry.cpp
  QV_View/QV_ViewControlDrawing.cpp
  QV_View/QV_ViewControlScript.cpp
  QV_View/QV_ViewControlEditMenu.cpp
  QV_View/QV_EditMenuModules.cpp
  QV_View/QV_ViewControlMenuCommands.cpp
  QV_View/QV_ParameterContextMenus.cpp
  # Undo records of controls (parameter values, preset state, bounds, deletion).
  QV_View/QV_ViewControlUndo.cpp
  # The view interface: records, look-ups and the binding table; messages, meta targets, presets and export.
  QV_View/QV_View_InterfaceBindings.cpp
  QV_View/QV_View_InterfaceMessages.cpp
  # What the plug-in formats' view interfaces share: the value-text request block, preset file names, the
  # module selection around a module state, the tables derived from copied records and the editor's window.
  QV_View/QV_ValueTextRequest.cpp
  QV_View/QV_PresetFileName.cpp
  QV_View/QV_ModuleStateSelection.cpp
  QV_View/QV_CopiedParameterTables.cpp
  QV_View/QV_PluginEditorWindow.cpp
  # The control base's input (mouse, wheel, keys, timer chain), edit-mode tree operations, modulation drops and
  # the inspector; the modifier-key latches; what controls ask of the editor while the user edits.
  QV_View/QV_ViewControlInput.cpp
  QV_View/QV_ViewControlKeys.cpp
  QV_View/QV_ViewControlTree.cpp
  QV_View/QV_ViewControlModDrop.cpp
  QV_View/QV_ViewControlInspector.cpp
  QV_View/QV_ModifierKey.cpp
  QV_View/QV_ViewMan_ControlInput.cpp
  # The translations: locale string tables and the build of locale archives from the developer's sources; the
  # key/value list that keeps small dictionaries in one text parameter.
  QV_View/Locale/QV_Locale.cpp
  QV_View/Locale/QV_LocaleSources.cpp
  QV_View/QV_KeyValueList.cpp
  # Colours and gradients, and the outline of hexagonal rectangles.
  QV_View/QV_Colour.cpp
  QV_View/QV_ShapeHexaRect.cpp
  # The drawing context and its software renderer: rasteriser and stroke outliner.
  QV_View/QV_Context.cpp
  QV_View/QV_ContextShapes.cpp
  QV_View/QV_ContextText.cpp
  QV_View/QV_Rasteriser.cpp
  QV_View/QV_StrokeOutliner.cpp
  # Compositing, the whole-buffer image filters with their noise generator, and compressed image data.
  QV_View/QV_BlendPixel.cpp
  QV_View/QV_ContextComposite.cpp
  QV_View/QV_ContextFilters.cpp
  QV_View/QV_ContextBlurs.cpp
  QV_View/QV_NoiseGenerator.cpp
  QV_View/QV_ViewCompressedImageData.cpp
  # The graphic filter controls: standard, bump, Perlin noise (with its tables) and shadow.
  QV_View/QV_ViewFilterControl.cpp
  QV_View/QV_View_StandardFilter.cpp
  QV_View/QV_View_BumpFilter.cpp
  QV_View/QV_PerlinNoise.cpp
  QV_View/QV_View_PNoise.cpp
  QV_View/QV_View_Shadow.cpp
  # Graphics: the graphic base, bitmaps (with their pixel pass), frame sequences (with their frame choice) and the
  # shape base with its colour slots.
  QV_View/QV_GraphicPixels.cpp
  QV_View/QV_ViewGraphic.cpp
  QV_View/QV_Cocoa_GraphicImage.cpp
  QV_View/QV_PngGraphic.cpp
  QV_View/QV_MultiFrameGraphic.cpp
  QV_View/QV_Shape.cpp
  # The platform drawing context (host form over a window, bitmap form over its own pixels) with its text, and PNG
  # graphics decoded through the drawing layer with their process-wide image cache.
  QV_View/QV_CG_Context.cpp
  QV_View/QV_CG_ContextText.cpp
  QV_View/QV_CG_Graphic.cpp
  # Fonts of the editor's font folder and the base of every control that draws text.
  QV_View/Fonts/QV_Font.cpp
  QV_View/Fonts/QV_FontControl.cpp
  # SVG: our own parser (XML tokenizer, styles, path data), the layers of an SVG picture, curves as SVG.
  QV_View/SVG/SvgXmlReader.cpp
  QV_View/SVG/SvgStyle.cpp
  QV_View/SVG/SvgPathData.cpp
  QV_View/SVG/SvgParser.cpp
  QV_View/SVG/SvgLayers.cpp
  QV_View/SVG/UnoSpline_SVG.cpp
  QV_View/SVG/QV_View_SVG.cpp
  # The view manager: construction and teardown with the per-product records, MIDI learn, geometry, settings,
  # resources by name, and the deferred work with the cross-thread ring in its context; the least view interface
  # over an engine.
  QV_View/QV_ViewMan_Lifecycle.cpp
  QV_View/QV_ViewMan_MidiLearn.cpp
  QV_View/QV_ViewMan_Geometry.cpp
  QV_View/QV_ViewMan_Settings.cpp
  QV_View/QV_ViewMan_EditMenus.cpp
  QV_View/QV_ViewMan_Resources.cpp
  QV_View/QV_Cursor.cpp
  QV_View/QV_ViewMan_Exec.cpp
  QV_View/QV_ViewMan_Controls.cpp
  QV_View/QV_ViewManContext.cpp
  QV_View/QV_ViewMan_Animations.cpp
  QV_View/QV_ExecRing.cpp
  QV_View/QV_View_AudioManInterface.cpp
  # The view manager's input, menus and undo: mouse, wheel, drag and key dispatch with arrow navigation, the
  # menu table and the command dispatcher, the undo history and the base of text input.
  QV_View/QV_ViewMan_Input.cpp
  QV_View/QV_ViewMan_Keys.cpp
  QV_View/QV_MenuTable.cpp
  QV_View/QV_ViewMan_Menus.cpp
  QV_View/QV_PopupMenu.cpp
  QV_View/QV_ViewMan_Commands.cpp
  QV_View/QV_UndoHistory.cpp
  QV_View/QV_ViewMan_Undo.cpp
  # Start-up and the image loader, the timer tick with the invalidation store, redraw pass and overlays, the
  # editor's preferences and the engine's messages, and the small services controls ask for.
  QV_View/QV_ViewMan_Startup.cpp
  QV_View/QV_ViewMan_ImageLoader.cpp
  QV_View/QV_ImageFolderScan.cpp
  QV_View/QV_ViewMan_Tick.cpp
  QV_View/QV_ViewMan_Invalidation.cpp
  QV_View/QV_ViewMan_Redraw.cpp
  QV_View/QV_ViewMan_Overlays.cpp
  QV_View/QV_ViewMan_Preferences.cpp
  QV_View/QV_ViewMan_EngineMessages.cpp
  QV_View/QV_ViewMan_Services.cpp
  # The GUI script: the reader, the standard set-up before the first script, loading with themes and the error
  # screen, and the writer with the controls' line forms and the styles of an optimised save.
  QV_View/QV_ScriptReader.cpp
  QV_View/QV_ViewMan_StandardSetup.cpp
  QV_View/QV_ViewMan_ScriptFiles.cpp
  QV_View/QV_ScriptControlLines.cpp
  QV_View/QV_ScriptWriter.cpp
  # The Linux view manager (timer, painting, key window, pointer, clipboard) and the editor's native view over a
  # window of the platform layer (X11 or offscreen).
  QV_View/QV_Linux_ViewMan_Timer.cpp
  QV_View/QV_Linux_ViewMan_Paint.cpp
  QV_View/QV_Linux_ViewMan_Focus.cpp
  QV_View/QV_Linux_ViewMan_Pointer.cpp
  QV_View/QV_Linux_ViewMan_Clipboard.cpp
  QV_View/QV_Linux_ViewMan_Menus.cpp
  QV_View/QV_LinuxView.cpp
  QV_View/QV_LinuxView_Input.cpp
  QV_View/QV_LinuxView_Drawing.cpp
  # Text input and drag and drop of the Linux editor: the field and dialog drawn by the editor itself, the drag
  # session core with its operation conversion and the drop target of the native view.
  QV_View/QV_LinuxTextField.cpp
  QV_View/QV_LinuxTextInput.cpp
  QV_View/QV_LinuxTextInputDrawing.cpp
  QV_View/QV_Linux_ViewMan_TextInput.cpp
  QV_View/QV_DragSessionCore.cpp
  QV_View/QV_LinuxDragDrop.cpp
  QV_View/QV_LinuxViewDragCore.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC fmt::fmt)
