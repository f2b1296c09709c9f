# The sources of the editor layer, one group a room (a folder of QV_View/). New files go into their room's group.
target_sources(${VOXARUM_TARGET} PRIVATE
  # PresetBrowser/Lists: The preset browser's views: the preset list with its menu, dialogs, clipboard and drags.
  QV_View/PresetBrowser/Lists/QV_PresetListItemMarks.cpp
  QV_View/PresetBrowser/Lists/QV_PresetZipExport.cpp
  QV_View/PresetBrowser/Lists/QV_View_PresetManager.cpp
  QV_View/PresetBrowser/Lists/QV_View_PresetManager_Editing.cpp
  QV_View/PresetBrowser/Lists/QV_View_PresetSelector.cpp
  QV_View/PresetBrowser/Lists/QV_View_PresetSelector_Layout.cpp
  QV_View/PresetBrowser/Lists/QV_View_PresetSelector_Input.cpp
  QV_View/PresetBrowser/Lists/QV_View_PresetSelector_Menu.cpp
  # PresetBrowser: The preset browser's container with its search road, the tag filter, the preset inspector with its
  # tag menus, the preset tagger and the control-tree walks.
  QV_View/PresetBrowser/QV_ControlTreeWalk.cpp
  QV_View/PresetBrowser/QV_View_PresetBrowser.cpp
  QV_View/PresetBrowser/QV_View_PresetTagger.cpp
  QV_View/PresetBrowser/QV_TagButtonData.cpp
  QV_View/PresetBrowser/QV_TagPanelParts.cpp
  QV_View/PresetBrowser/QV_PresetSearchRoad.cpp
  QV_View/PresetBrowser/QV_View_PresetInspector.cpp
  QV_View/PresetBrowser/QV_View_PresetInspector_Menus.cpp
  QV_View/PresetBrowser/QV_View_TagFilter.cpp
  # PresetBrowser/Tools: The preset saver with its menus, save dialogs, drops and module swap actions, the wavetable and
  # profile selector, and the preferences table.
  QV_View/PresetBrowser/Tools/QV_PresetToolsDrawing.cpp
  QV_View/PresetBrowser/Tools/QV_PresetToolsText.cpp
  QV_View/PresetBrowser/Tools/QV_View_PresetSaver.cpp
  QV_View/PresetBrowser/Tools/QV_View_PresetSaver_Menus.cpp
  QV_View/PresetBrowser/Tools/QV_View_PresetSaver_Swaps.cpp
  QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.cpp
  QV_View/PresetBrowser/Tools/QV_View_WavetableSelector.cpp
  QV_View/PresetBrowser/Tools/QV_View_WavetableSelector_Menu.cpp
  QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.cpp
  QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu_Draw.cpp
  QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu_Input.cpp
  # Objects: What every object of the editor is made of: the object base with its typed properties, undo steps, the
  # control-type record, key/value lists, the one table of message numbers, and the interface
  # through which objects reach the editor that holds them.
  QV_View/Objects/QV_KeyValueList.cpp
  QV_View/Objects/QV_View_Property.cpp
  QV_View/Objects/QV_GuiObject.cpp
  QV_View/Objects/QV_GuiObject_Properties.cpp
  QV_View/Objects/QV_UndoObject.cpp
  # Controls/Base: The control base and what every control is made of: handlers, captions, animations, modifier
  # keys, script lines, button actions and the menu lists.
  QV_View/Controls/Base/QV_ScriptControlLines.cpp
  QV_View/Controls/Base/QV_ControlCaption.cpp
  QV_View/Controls/Base/QV_Animation.cpp
  QV_View/Controls/Base/QV_View_ControlsRegistrar.cpp
  QV_View/Controls/Base/View_ButtonAction.cpp
  QV_View/Controls/Base/QV_ViewControl.cpp
  QV_View/Controls/Base/QV_ViewControl_Ports.cpp
  QV_View/Controls/Base/QV_ViewControl_Messages.cpp
  QV_View/Controls/Base/QV_ViewControl_Geometry.cpp
  QV_View/Controls/Base/QV_ViewControl_Drawing.cpp
  QV_View/Controls/Base/QV_ViewControl_Script.cpp
  QV_View/Controls/Base/QV_ViewControl_EditMenu.cpp
  QV_View/Controls/Base/QV_EditMenuModules.cpp
  QV_View/Controls/Base/QV_ViewControl_MenuCommands.cpp
  QV_View/Controls/Base/QV_ParameterContextMenus.cpp
  QV_View/Controls/Base/QV_ViewControlUndo.cpp
  QV_View/Controls/Base/QV_ViewControl_Input.cpp
  QV_View/Controls/Base/QV_ViewControl_Keys.cpp
  QV_View/Controls/Base/QV_ViewControl_Tree.cpp
  QV_View/Controls/Base/QV_ViewControl_ModDrop.cpp
  QV_View/Controls/Base/QV_ViewControl_Inspector.cpp
  QV_View/Controls/Base/QV_ModifierKey.cpp
  QV_View/Controls/Base/QV_EditorMenuLists.cpp
  # Controls/Host: What a control asks of the editor that holds it: the control host (the one door from a control
  # to its editor), the detached host that answers for a control without one, and the commands that change the
  # whole editor.
  QV_View/Controls/Host/QV_ControlHost.cpp
  QV_View/Controls/Host/QV_DetachedControlHost.cpp
  QV_View/Controls/Host/QV_EditorCommands.cpp
  # EditTools: The edit mode's tools: the inspector's value fields, the composite view, the cursor editor and the tree
  # graph outliner.
  QV_View/EditTools/QV_View_EditMenus.cpp
  QV_View/EditTools/QV_View_EditMenus_Input.cpp
  QV_View/EditTools/QV_View_EditMenus_Slots.cpp
  QV_View/EditTools/QV_Edit_Cursors.cpp
  QV_View/EditTools/QV_CompositeView.cpp
  QV_View/EditTools/QV_View_TreeGraph.cpp
  # SplineEditor: The spline editor's core: the controller interface, the editing-tool interface with its table of
  # constant answers, cursors and help texts, the shared point, selection and loop-region tools, hit testing, and
  # the grids; the paint, handle, segment-shape, segment-cut and point-add tools.
  QV_View/SplineEditor/QV_SplineEdit_Tool.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolTable.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolPoint.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolSelect.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolRegion.cpp
  QV_View/SplineEditor/QV_SplineEdit_HitTest.cpp
  QV_View/SplineEditor/QV_SplineEdit_GridNormal.cpp
  QV_View/SplineEditor/QV_SplineEdit_GridHarmonic.cpp
  QV_View/SplineEditor/QV_SplineEdit_ControllerPassThrough.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolCodes.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolPaint.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolHandle.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolShape.cpp
  QV_View/SplineEditor/QV_SplineEdit_ToolCut.cpp
  # SplineEditor/Control: The spline editor's control (ports, curves, palette, drawing, input and menus) and what
  # goes between it and the outside: WAV import, wavetable export, paste, drop and script import, the clipboard
  # classification, the module-file paste and the context menu built from tool codes.
  QV_View/SplineEditor/Control/QV_SplineEdit_Control.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ControlCurves.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ControlMenus.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ControlPalette.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ControlDrawing.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ControlInput.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_CycleFit.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_WavImport.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_Wavetable.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_WavExport.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_Paste.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_Drop.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ClipboardClass.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_PasteKRM.cpp
  QV_View/SplineEditor/Control/QV_SplineEdit_ContextMenu.cpp
  # SplineEditor/Tools: The spline editor's selection transform tools (scale, warps, multiply, rotate, pinch), the
  # exponential-form tool and the point-split tool.
  QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.cpp
  QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransformWarp.cpp
  QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransformClone.cpp
  QV_View/SplineEditor/Tools/QV_SplineEdit_ToolExpo.cpp
  QV_View/SplineEditor/Tools/QV_SplineEdit_ToolSplit.cpp
  # SplineEditor/CurveOps: The curve edit controller's one-shot operations (selection, tidying, length and loop),
  # the guide operations, Vad-O-Vozoz shaping, and the table the function tools take them from.
  QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpsSelection.cpp
  QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpsLength.cpp
  QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpsTidy.cpp
  QV_View/SplineEditor/CurveOps/QV_SplineEdit_GuideOps.cpp
  QV_View/SplineEditor/CurveOps/QV_SplineEdit_SinOMatic.cpp
  QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.cpp
  # SplineEditor/Controllers: The spline editor's controllers: the base controller that routes gestures to tools,
  # keeps the press snapshot, snapping, hover, info text, tool codes and cursors, the curve edit controller, the
  # function tools and the tool chains the controllers register, the shapes controller with its grid tools, and the
  # morph controller with its morph-vector tool.
  QV_View/SplineEditor/Controllers/QV_SplineEdit_CurvePaste.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseControllerMouse.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveStyle.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditDraw.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditMenu.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_UnoFunctionTool.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseToolChains.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditToolChains.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_GridTools.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_ShapesController.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphDraw.cpp
  QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphVectorTool.cpp
  # SplineEditor/Drawing: The curve layer drawing routines of the spline editor's controllers (loop region, grid,
  # curve path, points and handles) and their hover hints.
  QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.cpp
  # SplineEditor/Selector: The curve selector strip: previews of a curve set on the morph axis, their layout,
  # drawing and editing.
  QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.cpp
  QV_View/SplineEditor/Selector/QV_UnoSplineSelect_Layout.cpp
  QV_View/SplineEditor/Selector/QV_UnoSplineSelect_Drawing.cpp
  QV_View/SplineEditor/Selector/QV_UnoSplineSelect_Editing.cpp
  QV_View/SplineEditor/Selector/QV_UnoSplineSelect_Curves.cpp
  # DataGraph: The data graph control: its records, paths, outlines, spectrum analyser, grids, drawing, refresh,
  # hover and menus, sample drop and peak export; the multi data graph and the graphics plotter.
  QV_View/DataGraph/QV_DataGraphRecords.cpp
  QV_View/DataGraph/QV_View_DataGraph.cpp
  QV_View/DataGraph/QV_DataGraphPath.cpp
  QV_View/DataGraph/QV_DataGraphOutline.cpp
  QV_View/DataGraph/QV_DataGraphSpectrum.cpp
  QV_View/DataGraph/QV_DataGraphGrid.cpp
  QV_View/DataGraph/QV_DataGraphRefresh.cpp
  QV_View/DataGraph/QV_DataGraphDrawing.cpp
  QV_View/DataGraph/QV_DataGraphHover.cpp
  QV_View/DataGraph/QV_DataGraphTransfer.cpp
  QV_View/DataGraph/QV_View_GraphicsPlotter.cpp
  QV_View/DataGraph/QV_View_MultiDataGraph.cpp
  QV_View/DataGraph/QV_MultiDataGraphFrame.cpp
  # Controls/Displays: Value displays: the value display with its beam and menus, what it shares with the direction
  # pad (drops of sources, matrix-slot resets), the radio group, the parameter's value display and the info display.
  QV_View/Controls/Displays/QV_View_ValueDisplay.cpp
  QV_View/Controls/Displays/QV_View_InfoDisplay.cpp
  QV_View/Controls/Displays/QV_View_InfoDisplay_Drawing.cpp
  QV_View/Controls/Displays/QV_View_InfoDisplay_Drops.cpp
  QV_View/Controls/Displays/QV_View_InfoDisplay_Menus.cpp
  QV_View/Controls/Displays/QV_View_Display.cpp
  QV_View/Controls/Displays/QV_ModeValueDrops.cpp
  QV_View/Controls/Displays/QV_View_Display_Input.cpp
  QV_View/Controls/Displays/QV_View_Display_Drawing.cpp
  QV_View/Controls/Displays/QV_View_Display_Menus.cpp
  QV_View/Controls/Displays/QV_View_Radio.cpp
  # Controls/Text: Labels, the in-place text input and the base of every control that draws text.
  QV_View/Controls/Text/QV_FontControl.cpp
  QV_View/Controls/Text/QV_View_Label.cpp
  QV_View/Controls/Text/QV_View_TextInput.cpp
  # Controls/Buttons: The state button that views build in code, and the documentation hotspot.
  QV_View/Controls/Buttons/QV_StateButton.cpp
  QV_View/Controls/Buttons/QV_View_Hotspot.cpp
  QV_View/Controls/Buttons/QV_View_GSwitch.cpp
  # The on/off and push button with the button actions bound to it and its edit menus.
  QV_View/Controls/Buttons/QV_View_Button.cpp
  QV_View/Controls/Buttons/QV_View_Button_EditMenu.cpp
  # The web button's help menu and the product values behind it.
  QV_View/Controls/Buttons/QV_View_Button_HelpMenu.cpp
  QV_View/Controls/Buttons/QV_HelpProduct.cpp
  QV_View/Controls/Buttons/View_ButtonActionClient.cpp
  QV_View/Controls/Buttons/ButtonActionMenuCreator2.cpp
  # Controls/Keyboards: The on-screen piano keyboards, their shared keys and ports, and the quantize row's scales.
  QV_View/Controls/Keyboards/QV_KeyboardControl.cpp
  QV_View/Controls/Keyboards/QV_KeyboardScales.cpp
  QV_View/Controls/Keyboards/QV_View_Keyboard.cpp
  QV_View/Controls/Keyboards/QV_View_KeyboardV2.cpp
  QV_View/Controls/Keyboards/QV_View_KeyboardV2_Drawing.cpp
  # Controls/Knobs: The knob, the rotary switch and the step-recording knob, with their shared list entry.
  QV_View/Controls/Knobs/QV_KnobMenuEntry.cpp
  QV_View/Controls/Knobs/QV_View_Knob.cpp
  QV_View/Controls/Knobs/QV_View_Knob_Input.cpp
  QV_View/Controls/Knobs/QV_View_Knob_Menus.cpp
  QV_View/Controls/Knobs/QV_View_KnobInt.cpp
  QV_View/Controls/Knobs/QV_View_Rec_Knob.cpp
  # Controls/Modulation: The modulation client with its matrix spot, the assigner that routes a source by drag
  # and shows its routings, and the overlay panes hidden while a drag covers the editor.
  QV_View/Controls/Modulation/QV_View_ModClient.cpp
  QV_View/Controls/Modulation/QV_View_ModAssigner.cpp
  QV_View/Controls/Modulation/QV_View_ModAssigner_Menus.cpp
  QV_View/Controls/Modulation/QV_OverlayPanes.cpp
  # Controls/Compound: Controls made of other controls: the knob's companion with its own modulation ring, the
  # control link that drives two controls at once, and the rack of matrix slots.
  QV_View/Controls/Compound/QV_View_KnobModCompanion.cpp
  QV_View/Controls/Compound/QV_View_ModMatrixCache.cpp
  QV_View/Controls/Compound/QV_View_ModMatrixRack.cpp
  QV_View/Controls/Compound/QV_View_ControlLink.cpp
  # Controls/Utilities: Editor utilities: the keyboard-focus visualiser, the file pad and the graphic control.
  QV_View/Controls/Utilities/QV_KeyFocusVisualizer.cpp
  QV_View/Controls/Utilities/QV_ExistingProductFolder.cpp
  QV_View/Controls/Utilities/QV_FilePad.cpp
  QV_View/Controls/Utilities/QV_ViewGraphicControl.cpp
  QV_View/Controls/Utilities/QV_ViewGraphicControl_Menu.cpp
  # Controls/XYPads: Pads that move two parameters at once, and the engine's named-command menus they show.
  QV_View/Controls/XYPads/QV_NamedCommands.cpp
  QV_View/Controls/XYPads/QV_View_MetaRange.cpp
  QV_View/Controls/XYPads/QV_View_MetaXY.cpp
  QV_View/Controls/XYPads/QV_View_MultiXY.cpp
  QV_View/Controls/XYPads/QV_View_XY.cpp
  QV_View/Controls/XYPads/QV_XYWizard.cpp
  # Controls/Panes: Headers over collapsible content; layered panes, their offscreen drawing and surfaces, the
  # layer-selection extension of value controls.
  QV_View/Controls/Panes/QV_View_Header.cpp
  QV_View/Controls/Panes/QV_View_Pane.cpp
  QV_View/Controls/Panes/QV_View_Pane_Input.cpp
  QV_View/Controls/Panes/QV_View_Pane_Drawing.cpp
  QV_View/Controls/Panes/QV_PaneOffscreen.cpp
  QV_View/Controls/Panes/QV_View_Surface.cpp
  QV_View/Controls/Panes/LayerSelectionExtension.cpp
  # Controls/Containers: Scroll view, racks of units and stacked members, the node view over view-node trees.
  QV_View/Controls/Containers/QV_View_ScrollView.cpp
  QV_View/Controls/Containers/QV_View_Rack.cpp
  QV_View/Controls/Containers/QV_View_StackedRack.cpp
  QV_View/Controls/Containers/QV_View_NodeView.cpp
  # Controls/ModuleGrid: The module grid's record, model, drawing and editing, the module selector and the module groups.
  QV_View/Controls/ModuleGrid/QV_GridStructure.cpp
  QV_View/Controls/ModuleGrid/QV_View_Grid.cpp
  QV_View/Controls/ModuleGrid/QV_View_Grid_Drawing.cpp
  QV_View/Controls/ModuleGrid/QV_View_Grid_Drops.cpp
  QV_View/Controls/ModuleGrid/QV_View_Grid_Editing.cpp
  QV_View/Controls/ModuleGrid/QV_View_Grid_Menus.cpp
  QV_View/Controls/ModuleGrid/QV_View_Groups.cpp
  QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.cpp
  # Controls/Palette: The palette control with its items, clients and satellites; the colour view and its palette items.
  QV_View/Controls/Palette/QV_Colour_ChangeUndo.cpp
  QV_View/Controls/Palette/QV_PaletteClient.cpp
  QV_View/Controls/Palette/QV_PaletteGrid.cpp
  QV_View/Controls/Palette/QV_PaletteSatellite.cpp
  QV_View/Controls/Palette/QV_View_ColourView.cpp
  QV_View/Controls/Palette/QV_View_ColourView_Commands.cpp
  QV_View/Controls/Palette/QV_View_ColourView_Input.cpp
  QV_View/Controls/Palette/QV_View_ColourView_Items.cpp
  QV_View/Controls/Palette/QV_View_Palette.cpp
  QV_View/Controls/Palette/QV_View_Palette_Drawing.cpp
  QV_View/Controls/Palette/QV_View_Palette_Input.cpp
  QV_View/Controls/Palette/QV_View_Palette_Script.cpp
  # Dialogs: JSON dialogs: descriptions, layout, showing, and which dialog a view manager has open.
  QV_View/Dialogs/QV_DialogTypes.cpp
  QV_View/Dialogs/QV_DialogParse.cpp
  QV_View/Dialogs/QV_DialogLayout.cpp
  QV_View/Dialogs/QV_DialogShow.cpp
  QV_View/Dialogs/QV_DialogOwner.cpp
  # Controls/Table: The table control: rows of column cells, toolbar buttons, chains and paging, cell interactions;
  # the MIDI-assign and modulation tables.
  QV_View/Controls/Table/QV_ViewControl_Element.cpp
  QV_View/Controls/Table/AbstractTableColumnInteraction.cpp
  QV_View/Controls/Table/TableValueInteractions.cpp
  QV_View/Controls/Table/AbstractTableColumn.cpp
  QV_View/Controls/Table/GenericTableColumns.cpp
  QV_View/Controls/Table/TableToolbarButton.cpp
  QV_View/Controls/Table/QV_View_AbstractTableControl.cpp
  QV_View/Controls/Table/QV_View_AbstractTableDrawing.cpp
  QV_View/Controls/Table/QV_View_AbstractTableInput.cpp
  QV_View/Controls/Table/QV_View_AbstractTableMenus.cpp
  QV_View/Controls/Table/QV_View_AbstractTableChain.cpp
  QV_View/Controls/Table/MidiAssignMenuColumns.cpp
  QV_View/Controls/Table/QV_View_MidiAssignMenu.cpp
  QV_View/Controls/Table/ModulationTableColumns.cpp
  QV_View/Controls/Table/QV_View_ModulationTable.cpp
  # Controls/Learn: The layer selector and the MIDI-learn overlay.
  QV_View/Controls/Learn/QV_LearnControlWalks.cpp
  QV_View/Controls/Learn/QV_View_LayerSelector.cpp
  QV_View/Controls/Learn/QV_View_MidiLearnPane.cpp
  # Controls/EQ: The EQ views: band shapes, the six- and four-band views, the spline EQ and its resampler, the
  # generic EQ with its filter configurations and band curves.
  QV_View/Controls/EQ/QV_EQBandShapes.cpp
  QV_View/Controls/EQ/NaturalCubicSpline.cpp
  QV_View/Controls/EQ/QV_EQBandView.cpp
  QV_View/Controls/EQ/QV_View_EQ6_View.cpp
  QV_View/Controls/EQ/QV_View_EQView.cpp
  QV_View/Controls/EQ/QV_View_SplineEQ.cpp
  QV_View/Controls/EQ/QV_GenericEQ_Model.cpp
  QV_View/Controls/EQ/QV_GenericEQ_Curves.cpp
  QV_View/Controls/EQ/QV_GenericEQ_Interaction.cpp
  # Controls/Envelopes: The segment envelope editor with its magnifier, its record and curves, the segment
  # selector, the multi-stage envelope editor with its record and curves, and the scaling-curve view.
  QV_View/Controls/Envelopes/QV_SegmentEnvelopeRecord.cpp
  QV_View/Controls/Envelopes/QV_SegmentCurve.cpp
  QV_View/Controls/Envelopes/QV_View_SegmentEnvelope.cpp
  QV_View/Controls/Envelopes/QV_View_SegmentEnvelope_Drawing.cpp
  QV_View/Controls/Envelopes/QV_View_SegmentEnvelope_Editing.cpp
  QV_View/Controls/Envelopes/QV_View_SegmentSelector.cpp
  QV_View/Controls/Envelopes/QV_View_SegmentSelector_Drawing.cpp
  QV_View/Controls/Envelopes/QV_EnvelopeDots.cpp
  QV_View/Controls/Envelopes/QV_MultiStageEnvelopeRecord.cpp
  QV_View/Controls/Envelopes/QV_MultiStageCurve.cpp
  QV_View/Controls/Envelopes/QV_View_MultiStage.cpp
  QV_View/Controls/Envelopes/QV_View_MultiStage_Drawing.cpp
  QV_View/Controls/Envelopes/QV_View_MultiStage_Editing.cpp
  QV_View/Controls/Envelopes/QV_View_MultiStage_Menus.cpp
  QV_View/Controls/Envelopes/QV_View_Scale4.cpp
  # Controls/WaveSets: The wave-set editor (curves, drawing, editing, clipboard) and the wave-order strip.
  QV_View/Controls/WaveSets/QV_View_Multipoint.cpp
  QV_View/Controls/WaveSets/QV_View_Multipoint_Drawing.cpp
  QV_View/Controls/WaveSets/QV_View_Multipoint_Editing.cpp
  QV_View/Controls/WaveSets/QV_View_MultiOrder.cpp
  # Controls/StepEditor: The step editor: ports, drawing, mouse and key editing, value operations and clipboard.
  QV_View/Controls/StepEditor/QV_View_GenericStep.cpp
  QV_View/Controls/StepEditor/QV_View_GenericStep_Drawing.cpp
  QV_View/Controls/StepEditor/QV_View_GenericStep_Editing.cpp
  QV_View/Controls/StepEditor/QV_View_GenericStep_Operations.cpp
  QV_View/Controls/StepEditor/QV_View_GenericStep_Clipboard.cpp
  # Controls/WaveEditors: The ordered-spline wave editor over its segment container, and the modulation graph view.
  QV_View/Controls/WaveEditors/QV_SplineContainer.cpp
  QV_View/Controls/WaveEditors/QV_SplineWaveEditor.cpp
  QV_View/Controls/WaveEditors/QV_SplineWaveEditor_Moving.cpp
  QV_View/Controls/WaveEditors/QV_SplineWaveEditor_Drawing.cpp
  QV_View/Controls/WaveEditors/QV_View_ModGraphView.cpp
  # Controls/Cables: Patch cables: cable ends, the wire boss, cable geometry and painting, the paint worker.
  QV_View/Controls/Cables/QV_WireGeometry.cpp
  QV_View/Controls/Cables/QV_WireStyle.cpp
  QV_View/Controls/Cables/QV_WireFormats.cpp
  QV_View/Controls/Cables/QV_WirePaint.cpp
  QV_View/Controls/Cables/QV_WirePaintWorker.cpp
  QV_View/Controls/Cables/QV_View_WireOut.cpp
  QV_View/Controls/Cables/QV_View_WireIn.cpp
  QV_View/Controls/Cables/QV_View_WireInDrawing.cpp
  QV_View/Controls/Cables/QV_View_WireInEditing.cpp
  QV_View/Controls/Cables/QV_View_WireBoss.cpp
  # Controls/Sliders: Sliders and the scroll bar that scrolling controls embed.
  QV_View/Controls/Sliders/QV_Scrollbar.cpp
  QV_View/Controls/Sliders/QV_SliderSnapTable.cpp
  QV_View/Controls/Sliders/QV_SliderPainting.cpp
  QV_View/Controls/Sliders/QV_View_Slider.cpp
  QV_View/Controls/Sliders/QV_View_Slider_Input.cpp
  QV_View/Controls/Sliders/QV_View_FaderBox.cpp
  QV_View/Controls/Sliders/QV_View_Meter.cpp
  QV_View/Controls/Sliders/QV_View_RangeSlider.cpp
  QV_View/Controls/Sliders/QV_View_RangeSlider_Input.cpp
  QV_View/Controls/Sliders/iRangeSliderClient.cpp
  # Controls/Dials: Dials, pads and encoders: the RGB encoder, the radius dial, the direction pad and the snapshot dial.
  QV_View/Controls/Dials/QV_DPadTable.cpp
  QV_View/Controls/Dials/QV_View_DPad.cpp
  QV_View/Controls/Dials/QV_View_DPadDrawing.cpp
  QV_View/Controls/Dials/QV_View_DPadMenu.cpp
  QV_View/Controls/Dials/QV_View_DPadDrops.cpp
  QV_View/Controls/Dials/QV_View_EncoderRGB.cpp
  QV_View/Controls/Dials/QV_View_RadiusDial.cpp
  QV_View/Controls/Dials/QV_View_SnapshotDial.cpp
  QV_View/Controls/Dials/QV_View_SnapshotDial_Edit.cpp
  # Controls/Lights: Lit scenes: lights, lit primitives, their shading and the registration of a scene.
  QV_View/Controls/Lights/QV_ViewLight.cpp
  QV_View/Controls/Lights/QV_ViewPrimitive.cpp
  QV_View/Controls/Lights/QV_LitShading.cpp
  QV_View/Controls/Lights/QV_LitScene.cpp
  # Controls/Shapes: Vector shapes: circle, triangle, tick ring, star, rectangles, hexagonal rectangle, cells and the
  # stroke test shapes, made by type name.
  QV_View/Controls/Shapes/QV_ShapeFactory.cpp
  QV_View/Controls/Shapes/QV_ShapeCirc.cpp
  QV_View/Controls/Shapes/QV_ShapeRotateTri.cpp
  QV_View/Controls/Shapes/QV_ShapeTickRing.cpp
  QV_View/Controls/Shapes/QV_ShapeStar.cpp
  QV_View/Controls/Shapes/QV_RoundRectOutline.cpp
  QV_View/Controls/Shapes/QV_RoundRect.cpp
  QV_View/Controls/Shapes/QV_CaptionRect.cpp
  QV_View/Controls/Shapes/QV_ShapeHexaRect.cpp
  QV_View/Controls/Shapes/QV_CellShape.cpp
  QV_View/Controls/Shapes/QV_StrokeTestShapes.cpp
  QV_View/Controls/Shapes/QV_View_ShapeView.cpp
  QV_View/Controls/Shapes/QV_View_ShapeView_Drawing.cpp
  QV_View/Controls/Shapes/QV_View_ShapeView_Menus.cpp
  # Drawing: The drawing context and its software renderer, colours, noise and the lit scene it keeps.
  QV_View/Drawing/QV_NoiseGenerator.cpp
  QV_View/Drawing/QV_Colour.cpp
  QV_View/Drawing/QV_Context.cpp
  QV_View/Drawing/QV_Context_Shapes.cpp
  QV_View/Drawing/QV_Context_Text.cpp
  QV_View/Drawing/QV_Rasteriser.cpp
  QV_View/Drawing/QV_StrokeOutliner.cpp
  QV_View/Drawing/QV_ThinStroke.cpp
  QV_View/Drawing/QV_ThinStrokeMask.cpp
  QV_View/Drawing/QV_ThinStroke_Steep.cpp
  QV_View/Drawing/QV_ThinStroke_Composite.cpp
  QV_View/Drawing/QV_CurveAreaFill.cpp
  QV_View/Drawing/QV_LayerThinStroke.cpp
  QV_View/Drawing/QV_BlendPixel.cpp
  QV_View/Drawing/QV_ContextComposite.cpp
  QV_View/Drawing/QV_Context_Filters.cpp
  QV_View/Drawing/QV_Context_Blurs.cpp
  QV_View/Drawing/QV_GraphicPixels.cpp
  QV_View/Drawing/QV_CG_Context.cpp
  QV_View/Drawing/QV_CG_Context_Text.cpp
  QV_View/Drawing/QV_TextLineCache.cpp
  # Fonts: Fonts of the editor's font folder.
  QV_View/Fonts/QV_Font.cpp
  # Graphics: Graphics and images: bitmaps, PNG, frame sequences, vector shapes, stacks, compressed image data.
  QV_View/Graphics/QV_PixelCachedGraphic.cpp
  QV_View/Graphics/QV_Shape.cpp
  QV_View/Graphics/QV_ViewCompressedImageData.cpp
  QV_View/Graphics/QV_ViewGraphic.cpp
  QV_View/Graphics/QV_Cocoa_GraphicImage.cpp
  QV_View/Graphics/QV_PngGraphic.cpp
  QV_View/Graphics/QV_MultiFrameGraphic.cpp
  QV_View/Graphics/QV_CG_Graphic.cpp
  QV_View/Graphics/QV_View_StackElement.cpp
  QV_View/Graphics/QV_View_StackFilters.cpp
  QV_View/Graphics/QV_View_StackGraphic.cpp
  # Controls/Filters: Image filters as controls: shadow, bump, Perlin noise and the standard filters.
  QV_View/Controls/Filters/QV_ViewFilterControl.cpp
  QV_View/Controls/Filters/QV_View_StandardFilter.cpp
  QV_View/Controls/Filters/QV_View_BumpFilter.cpp
  QV_View/Controls/Filters/QV_PerlinNoise.cpp
  QV_View/Controls/Filters/QV_View_PNoise.cpp
  QV_View/Controls/Filters/QV_View_Shadow.cpp
  # Input: The menu table, cursors, keys, deferred work, the undo history, drag sessions.
  QV_View/Input/QV_Cursor.cpp
  QV_View/Input/QV_ExecRing.cpp
  QV_View/Input/QV_MenuTable.cpp
  QV_View/Input/QV_ControlDelegates.cpp
  QV_View/Input/QV_UndoHistory.cpp
  QV_View/Input/QV_DragSessionCore.cpp
  # Interface: The editor's door to the engine and what the formats' view interfaces share.
  QV_View/Interface/QV_View_Interface.cpp
  QV_View/Interface/QV_View_Interface_Bindings.cpp
  QV_View/Interface/QV_View_Interface_Messages.cpp
  QV_View/Interface/QV_ValueTextRequest.cpp
  QV_View/Interface/QV_PresetFileName.cpp
  QV_View/Interface/QV_ModuleStateSelection.cpp
  QV_View/Interface/QV_ModulePresetLists.cpp
  QV_View/Interface/QV_CopiedParameterTables.cpp
  QV_View/Interface/QV_ModMatrixList.cpp
  QV_View/Interface/QV_PluginEditorWindow.cpp
  QV_View/Interface/QV_View_AudioManInterface.cpp
  # Layout: Layout containers: base, resize policy, stack, line flow, spacer.
  QV_View/Layout/QV_LayoutBase.cpp
  QV_View/Layout/QV_LayoutResizePolicy.cpp
  QV_View/Layout/QV_LayoutContainer.cpp
  QV_View/Layout/QV_LayoutStack.cpp
  QV_View/Layout/QV_LayoutLineFlow.cpp
  QV_View/Layout/QV_LayoutSpacer.cpp
  # Linux: The Linux form of the editor: view manager, native view, popup menus, text input, drag and drop,
  # the dialog drawn by the editor and its scripted answers.
  QV_View/Linux/QV_PopupMenu.cpp
  QV_View/Linux/QV_Linux_ViewMan_Timer.cpp
  QV_View/Linux/QV_Linux_ViewMan_Paint.cpp
  QV_View/Linux/QV_Linux_ViewMan_Focus.cpp
  QV_View/Linux/QV_Linux_ViewMan_Pointer.cpp
  QV_View/Linux/QV_Linux_ViewMan_Clipboard.cpp
  QV_View/Linux/QV_Linux_ViewMan_Menus.cpp
  QV_View/Linux/QV_LinuxView.cpp
  QV_View/Linux/QV_LinuxView_Input.cpp
  QV_View/Linux/QV_LinuxView_Drawing.cpp
  QV_View/Linux/QV_LinuxView_DragImage.cpp
  QV_View/Linux/QV_LinuxTextField.cpp
  QV_View/Linux/QV_LinuxTextInput.cpp
  QV_View/Linux/QV_LinuxTextInput_Drawing.cpp
  QV_View/Linux/QV_Linux_ViewMan_TextInput.cpp
  QV_View/Linux/QV_Linux_ViewMan_Dialogs.cpp
  QV_View/Linux/QV_DialogLinuxDelegate.cpp
  QV_View/Linux/QV_DialogLinuxDelegateDrawing.cpp
  QV_View/Linux/QV_DialogResponder.cpp
  QV_View/Linux/QV_LinuxDragDrop.cpp
  QV_View/Linux/QV_LinuxViewDragCore.cpp
  QV_View/Linux/QV_LinuxPasteboardBridge.cpp
  QV_View/Linux/QV_LinuxClipboardSessions.cpp
  QV_View/Linux/QV_LinuxDragImage.cpp
  # Locale: Translations: locale string tables and locale archives.
  QV_View/Locale/QV_Locale.cpp
  QV_View/Locale/QV_Locale_Sources.cpp
  # SVG: SVG: the parser, styles, path data, layers, curves as SVG.
  QV_View/SVG/SvgXmlReader.cpp
  QV_View/SVG/SvgStyle.cpp
  QV_View/SVG/SvgPathData.cpp
  QV_View/SVG/SvgParser.cpp
  QV_View/SVG/SvgLayers.cpp
  QV_View/SVG/UnoSpline_SVG.cpp
  QV_View/SVG/QV_View_SVG.cpp
  # Registry: The table of every control type the editor knows by name, above all the control families.
  QV_View/Registry/QV_ControlTypeRecords.cpp
  # ViewMan: The view manager (the class and its parts), its context and the root view, the GUI script's reader
  # and writer, and the scan of image folders.
  QV_View/ViewMan/QV_ScriptReader.cpp
  QV_View/ViewMan/QV_ScriptWriter.cpp
  QV_View/ViewMan/QV_ImageFolderScan.cpp
  QV_View/ViewMan/QV_ViewMan.cpp
  QV_View/ViewMan/QV_ViewMan_ControlInput.cpp
  QV_View/ViewMan/QV_ViewMan_Lifecycle.cpp
  QV_View/ViewMan/QV_ViewMan_MidiLearn.cpp
  QV_View/ViewMan/QV_ViewMan_Geometry.cpp
  QV_View/ViewMan/QV_ViewMan_Settings.cpp
  QV_View/ViewMan/QV_ViewMan_EditMenus.cpp
  QV_View/ViewMan/QV_RootView.cpp
  QV_View/ViewMan/QV_ViewMan_Resources.cpp
  QV_View/ViewMan/QV_ViewMan_Exec.cpp
  QV_View/ViewMan/QV_ViewMan_Controls.cpp
  QV_View/ViewMan/QV_ViewManContext.cpp
  QV_View/ViewMan/QV_ViewMan_Animations.cpp
  QV_View/ViewMan/QV_ViewMan_Input.cpp
  QV_View/ViewMan/QV_ViewMan_Keys.cpp
  QV_View/ViewMan/QV_ViewMan_Menus.cpp
  QV_View/ViewMan/QV_ViewMan_Commands.cpp
  QV_View/ViewMan/QV_ViewMan_Undo.cpp
  QV_View/ViewMan/QV_ViewMan_Startup.cpp
  QV_View/ViewMan/QV_ViewMan_ImageLoader.cpp
  QV_View/ViewMan/QV_ViewMan_Tick.cpp
  QV_View/ViewMan/QV_ViewMan_Invalidation.cpp
  QV_View/ViewMan/QV_ViewMan_Redraw.cpp
  QV_View/ViewMan/QV_ViewMan_Overlays.cpp
  QV_View/ViewMan/QV_ViewMan_Preferences.cpp
  QV_View/ViewMan/QV_ViewMan_EngineMessages.cpp
  QV_View/ViewMan/QV_ViewMan_Services.cpp
  QV_View/ViewMan/QV_ViewMan_StandardSetup.cpp
  QV_View/ViewMan/QV_ViewMan_ScriptFiles.cpp
  QV_View/ViewMan/QV_SoundsetInstall.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC fmt::fmt)

# The build's identifiers for the help menu, fixed when the build is configured: the commits from git (zeros outside
# a checkout), the build number from the environment (0 when unset).
execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                OUTPUT_VARIABLE VOXARUM_COMMIT_FULL OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _commit_result)
if(NOT _commit_result EQUAL 0 OR NOT VOXARUM_COMMIT_FULL MATCHES "^[0-9a-f]+$")
  set(VOXARUM_COMMIT_FULL "0000000000000000000000000000000000000000")
endif()
string(SUBSTRING "${VOXARUM_COMMIT_FULL}" 0 10 VOXARUM_COMMIT_SHORT)
set(VOXARUM_BUILD_NUMBER "$ENV{VOXARUM_BUILD_NUMBER}")
if(NOT VOXARUM_BUILD_NUMBER MATCHES "^[0-9]+$")
  set(VOXARUM_BUILD_NUMBER 0)
endif()
set_source_files_properties(QV_View/Controls/Buttons/QV_HelpProduct.cpp PROPERTIES COMPILE_DEFINITIONS
  "QV_BUILD_COMMIT_SHORT=\"${VOXARUM_COMMIT_SHORT}\";QV_BUILD_COMMIT_FULL=\"${VOXARUM_COMMIT_FULL}\";QV_BUILD_NUMBER=${VOXARUM_BUILD_NUMBER}")
