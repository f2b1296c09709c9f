/*
 * Holds a mutable static table that pairs control type names with the functions that create them,
 * and hands it out as a whole range or one row at a time. Lookups and replacements all work on
 * that same array, so a function swapped in through one call is what the next reader of the row
 * sees. The replacing call goes through the name search, and its answer is the previous function,
 * which the caller keeps if the row is to be restored. The array has a fixed size, so pointers and
 * ranges into it stay valid while the program runs.
 */
#include "QV_View/Registry/QV_ControlTypeRecords.h"

#include <cstring>

#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"
#include "QV_View/PresetBrowser/Tools/QV_View_WavetableSelector.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "QV_View/DataGraph/QV_View_GraphicsPlotter.h"
#include "QV_View/DataGraph/QV_View_MultiDataGraph.h"
#include "QV_View/Controls/WaveSets/QV_View_MultiOrder.h"
#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"
#include "QV_View/EditTools/QV_CompositeView.h"
#include "QV_View/EditTools/QV_Edit_Cursors.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"
#include "QV_View/Controls/EQ/QV_View_EQ6_View.h"
#include "QV_View/Controls/EQ/QV_View_EQView.h"
#include "QV_View/Controls/EQ/QV_View_SplineEQ.h"
#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"
#include "QV_View/Controls/WaveEditors/QV_View_ModGraphView.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Buttons/QV_View_GSwitch.h"
#include "QV_View/Controls/Buttons/QV_View_Hotspot.h"
#include "QV_View/Controls/Keyboards/QV_View_Keyboard.h"
#include "QV_View/Controls/Keyboards/QV_View_KeyboardV2.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Knobs/QV_View_KnobInt.h"
#include "QV_View/Controls/Knobs/QV_View_Rec_Knob.h"
#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Sliders/QV_View_FaderBox.h"
#include "QV_View/Controls/Sliders/QV_View_Meter.h"
#include "QV_View/Controls/Sliders/QV_View_RangeSlider.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"
#include "QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Controls/Utilities/QV_FilePad.h"
#include "QV_View/EditTools/QV_View_TreeGraph.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "QV_View/Controls/Utilities/QV_KeyFocusVisualizer.h"
#include "QV_View/Controls/Utilities/QV_ViewGraphicControl.h"
#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Controls/Panes/QV_View_Surface.h"
#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Controls/Dials/QV_View_EncoderRGB.h"
#include "QV_View/Controls/Dials/QV_View_RadiusDial.h"
#include "QV_View/Controls/Dials/QV_View_SnapshotDial.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Displays/QV_View_Radio.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Controls/Learn/QV_View_MidiLearnPane.h"
#include "QV_View/Controls/Table/QV_View_MidiAssignMenu.h"
#include "QV_View/Controls/Table/QV_View_ModulationTable.h"
#include "QV_View/Controls/Compound/QV_View_ControlLink.h"
#include "QV_View/Controls/Compound/QV_View_KnobModCompanion.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "QV_View/Controls/Displays/QV_View_ValueDisplay.h"
#include "QV_View/Controls/Envelopes/QV_View_SegmentEnvelope.h"
#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"
#include "QV_View/Controls/Envelopes/QV_View_MultiStage.h"
#include "QV_View/Controls/Envelopes/QV_View_Scale4.h"
#include "QV_View/Controls/Envelopes/QV_View_SegmentSelector.h"
#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "QV_View/Controls/Shapes/QV_View_ShapeView.h"
#include "QV_View/Controls/XYPads/QV_View_MetaRange.h"
#include "QV_View/Controls/XYPads/QV_View_MetaXY.h"
#include "QV_View/Controls/XYPads/QV_View_MultiXY.h"
#include "QV_View/Controls/XYPads/QV_View_XY.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "QV_View/Controls/Filters/QV_View_Shadow.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_ControlTypeRecords {
namespace {
// In the order the editor registers them, each with the edit menu's group that lists it (0 and 1 in the create
// menu's first level, 2 to 7 in its sub-menus). Flags 0x1100 and 0x1700 carry label bits.
QV_ControlTypeInfo gRecords[] = {
    {"BumpFilter", 128, 32, 0, &QV_View_BumpFilter::create, nullptr, 7, 1},
    {"Button On-Off", 26, 12, 0x1700, &QV_View_Button::create, nullptr, 0, 1},
    {"CollPane", 200, 200, 0, &QV_View_Pane::createCollapsible, nullptr, 6, 1},
    {"ColourView", 100, 100, 0x1700, &QV_View_ColourView::create, nullptr, 7, 1},
    {"CompositeView", 128, 128, 0, &QV_CompositeView::create, nullptr, 7, 1},
    {"ControlLink", 28, 28, 0x1700, &QV_View_ControlLink::create, nullptr, 1, 1},
    {"DataGraph", 128, 128, 0x1700, &QV_View_DataGraph::create, nullptr, 3, 1},
    {"Display", 64, 12, 0x1100, &QV_View_Display::create, nullptr, 0, 1},
    {"EditMenus", 64, 12, 0x1100, &QV_View_EditMenus::create, nullptr, 1, 1},
    {"EncoderRGB", 64, 64, 0x1700, &QV_View_EncoderRGB::create, nullptr, 6, 1},
    {"EQ6_View", 221, 117, 0x1700, &QV_View_EQ6_View::create, nullptr, 3, 1},
    {"EQView", 221, 117, 0x1700, &QV_View_EQView::create, nullptr, 3, 1},
    {"FaderBox16", 161, 103, 0x1700, &QV_View_FaderBox::create, nullptr, 6, 1},
    {"GenericEQ_View", 221, 117, 0x1700, &QV_View_GenericEQ_View::create, nullptr, 3, 1},
    {"GenericStep", 132, 68, 0x1700, &QV_View_GenericStep::create, nullptr, 3, 1},
    {"GraphicControl", 128, 128, 0x1700, &QV_ViewGraphicControl::create, nullptr, 7, 1},
    {"GraphicsScene", 100, 103, 0x1700, &QV_View_GraphicsPlotter::create, nullptr, 7, 1},
    {"Grid", 200, 100, 0x1700, &QV_View_Grid::create, nullptr, 5, 1},
    {"GSwitch", 16, 16, 0x1100, &QV_View_GSwitch::create, nullptr, 6, 1},
    {"Header", 64, 12, 0, &QV_View_Header::create, nullptr, 4, 1},
    {"Hotspot", 24, 24, 0x1700, &QV_View_Hotspot::create, nullptr, 7, 1},
    {"InfoDisplay", 200, 24, 0, &QV_View_InfoDisplay::create, nullptr, 1, 1},
    {"Keyboard", 720, 108, 0x1700, &QV_View_Keyboard::create, nullptr, 6, 1},
    {"KeyboardV2", 720, 108, 0x1700, &QV_View_KeyboardV2::create, nullptr, 1, 1},
    {"ModGraphView", 64, 64, 0x1700, &QV_View_ModGraphView::create, nullptr, 3, 1},
    {"KeyFocusViz", 64, 64, 0x1700, &QV_KeyFocusVisualizer::create, nullptr, 0, 1},
    {"Knob", 48, 48, 0x1700, &QV_View_Knob::create, nullptr, 0, 1},
    {"Label", 64, 12, 0, &QV_View_Label::create, nullptr, 0, 1},
    {"LayerSelector", 200, 16, 0, &QV_View_LayerSelector::create, nullptr, 0, 1},
    {"Layout-LineFlow", 100, 100, 0, &QV_Layout::LineFlow::create, nullptr, 4, 1},
    {"Layout-Spacer", 10, 10, 0, &QV_Layout::Spacer::create, nullptr, 4, 1},
    {"Layout-Stack", 100, 100, 0, &QV_Layout::Stack::create, nullptr, 4, 1},
    {"MetaRange", 167, 167, 0x1700, &QV_View_MetaRange::create, nullptr, 7, 1},
    {"MetaXY", 28, 28, 0x1700, &QV_View_MetaXY::create, nullptr, 6, 1},
    {"Meter", 103, 16, 0x1700, &QV_View_Meter::create, nullptr, 0, 1},
    {"MidiAssignMenu", 430, 12, 0x1100, &QV_View_MidiAssignMenu::create, nullptr, 1, 1},
    {"MidiLearnPane", 200, 200, 0, &QV_View_MidiLearnPane::create, nullptr, 1, 1},
    {"ModAssigner", 64, 12, 0, &QV_View_ModAssigner::create, nullptr, 1, 1},
    {"ModulationTable", 430, 12, 0x1100, &QV_View_ModulationTable::create, nullptr, 6, 1},
    {"MultiDataGraph", 128, 128, 0x1700, &QV_View_MultiDataGraph::create, nullptr, 3, 1},
    {"MultiOrder", 200, 16, 0x1700, &QV_View_MultiOrder::create, nullptr, 3, 1},
    {"MultiPoint", 200, 100, 0x1700, &QV_View_Multipoint::create, nullptr, 3, 1},
    {"MultiStage", 200, 100, 0x1700, &QV_View_MultiStage::create, nullptr, 3, 1},
    {"MultiXY", 128, 128, 0x1100, &QV_View_MultiXY::create, nullptr, 6, 1},
    {"NodeView", 240, 240, 0x1700, &QV_View_NodeView::create, nullptr, 7, 1},
    {"Palette", 24, 103, 0x1700, &QV_View_Palette::create, nullptr, 1, 1},
    {"Pane", 200, 200, 0, &QV_View_Pane::create, nullptr, 0, 1},
    {"PNoise", 128, 32, 0, &QV_View_PNoise::create, nullptr, 7, 1},
    {"PreferencesMenu", 430, 12, 0x1100, &QV_View_PreferencesMenu::create, nullptr, 1, 1},
    {"PresetBrowser", 200, 100, 0, &QV_View_PresetBrowser::create, nullptr, 2, 1},
    {"PresetInspector", 200, 100, 0, &QV_View_PresetInspector::create, nullptr, 2, 1},
    {"PresetManager", 400, 400, 0, &QV_View_PresetManager::create, nullptr, 2, 1},
    {"PresetSaver", 26, 12, 0x1700, &QV_View_PresetSaver::create, nullptr, 2, 1},
    {"PresetSelector", 400, 400, 0, &QV_View_PresetSelector::create, nullptr, 2, 1},
    {"PresetTagger", 64, 12, 0x1100, &QV_View_PresetTagger::create, nullptr, 2, 1},
    {"Radio/Buttongroup", 30, 100, 0x1700, &QV_View_Radio::create, nullptr, 1, 1},
    {"RadiusDial", 64, 64, 0x1700, &QV_View_RadiusDial::create, nullptr, 1, 1},
    {"RangeSlider", 24, 103, 0x1700, &QV_View_RangeSlider::create, nullptr, 1, 1},
    {"Rec_Knob", 28, 28, 0x1700, &QV_View_Rec_Knob::create, nullptr, 6, 1},
    {"Rotary Switch", 28, 28, 0x1700, &QV_View_KnobInt::create, nullptr, 0, 1},
    {"RoundedPane", 200, 200, 0, &QV_View_Pane::createRounded, nullptr, 6, 1},
    {"Rack", 200, 400, 0, &QV_View_Rack::create, nullptr, 5, 1},
    {"Scale4", 132, 68, 0x1700, &QV_View_Scale4::create, nullptr, 3, 1},
    {"SegmentEnvelope", 256, 64, 0x1700, &QV_View_SegmentEnvelope::create, nullptr, 3, 1},
    {"SegmentSelector", 256, 64, 0x1700, &QV_View_SegmentSelector::create, nullptr, 3, 1},
    {"Shadow", 128, 32, 0, &QV_View_Shadow::create, nullptr, 7, 1},
    {"ShapeEditView", 300, 100, 0x1700, &QV_View_ShapeView::create, nullptr, 7, 1},
    {"Slider", 24, 103, 0x1700, &QV_View_Slider::create, nullptr, 0, 1},
    {"SnapshotDial", 129, 129, 0x1700, &QV_View_SnapshotDial::create, nullptr, 1, 1},
    {"SplineEQ_View", 221, 117, 0x1700, &QV_View_SplineEQ::create, nullptr, 3, 1},
    {"SplineWave", 256, 64, 0x1100, &QV_SplineWaveEditor::create, nullptr, 6, 1},
    {"StandardFilter", 128, 32, 0, &QV_View_StandardFilter::create, nullptr, 7, 1},
    {"StateButton", 26, 12, 0, &QV_StateButton::Control::create, nullptr, 1, 1},
    {"Surface", 32, 32, 0, &QV_View_Surface::create, nullptr, 7, 1},
    {"TagFilter", 200, 100, 0, &QV_View_TagFilter::create, nullptr, 2, 1},
    {"TextInput", 64, 12, 0, &QV_View_TextInput::create, nullptr, 1, 1},
    {"TreeGraph", 24, 24, 0x1700, &QV_View_TreeGraph::create, nullptr, 7, 1},
    {"UnoSplineWave", 256, 64, 0x1100, &QV_UnorderedSplineEditor::create, nullptr, 3, 1},
    {"UnoSplineSelect", 200, 16, 0x1700, &QV_View_UnoSplineSelect::create, nullptr, 3, 1},
    {"ValueDisplay", 64, 12, 0x1100, &QV_View_ValueDisplay::create, nullptr, 1, 1},
    {"ViewLight", 128, 32, 0, &QV_ViewLight::create, nullptr, 7, 1},
    {"ViewPrimitive", 128, 32, 0x1700, &QV_ViewPrimitive::create, nullptr, 7, 1},
    {"WavetableSelector On-Off", 26, 12, 0x1700, &QV_View_WavetableSelector::createWavetableSelector, nullptr, 2, 1},
    {"Modal Profile Selector", 26, 12, 0x1700, &QV_View_WavetableSelector::createProfileSelector, nullptr, 2, 1},
    {"Wire In", 24, 24, 0x1700, &QV_View_WireIn::create, nullptr, 1, 1},
    {"Wire Out", 24, 24, 0x1700, &QV_View_WireOut::create, nullptr, 1, 1},
    {"ScrollView", 100, 100, 0, &QV_View_ScrollView::create, nullptr, 1, 1},
    {"StackedRack", 200, 400, 0, &QV_View_StackedRack::create, nullptr, 5, 1},
    {"XY", 167, 167, 0x1700, &QV_View_XY::create, nullptr, 1, 1},
    {"CursorsListView", 24, 24, 0x1700, &QV_Edit_Cursors::ListView::create, nullptr, 7, 1},
    {"CursorsDetailView", 24, 24, 0x1700, &QV_Edit_Cursors::DetailView::create, nullptr, 7, 1},
    {"ModuleSelector", 200, 100, 0, &QV_View_ModuleSelector::create, nullptr, 5, 1},
    {"DPad", 64, 64, 0x1100, &QV_View_DPad::create, nullptr, 1, 1},
    {"FilePad", 64, 64, 0x1700, &QV_FilePad::create, nullptr, 1, 1},
    {"Groups", 200, 100, 0x1700, &QV_View_Groups::Control::create, nullptr, 5, 1},
    {"ModMatrixRack", 200, 100, 0x1700, &QV_View_ModMatrixRack::Control::create, nullptr, 5, 1},
    {"KnobModCompanion", 109, 28, 0x1700, &QV_View_KnobModCompanion::Control::create, nullptr, 1, 1},
};
}  // namespace

// The span is a view of the table itself, not a copy, and its elements can be written. A change
// made through it therefore shows up in later calls of find and in rows that other code already
// points to. Its order is the order of the initialiser, starting with BumpFilter and ending with
// KnobModCompanion, so moving a row moves that type for whoever walks the range. Code that holds
// row pointers relies on the rows staying in place: sorting the span would leave such a pointer on
// a different type.
std::span<QV_ControlTypeInfo> all() { return gRecords; }

// Walks the table from the top and compares names, so the cost grows with the row's position:
// BumpFilter is met at once, KnobModCompanion after all the others. The names in the table are the
// keys, not the class names, and they can differ: Rotary Switch is made by QV_View_KnobInt, and
// SplineWave by QV_SplineWaveEditor. The answer points into the table, so the caller must not
// delete it, and writing through it changes the shared row.
QV_ControlTypeInfo* find(const char* name) {
    // A null name must be turned away before the loop, because strncmp may not be given a null
    // pointer. The answer is then the same as for an unknown name, so callers need only one test
    // for both cases.
    if (!name) return nullptr;
    // The loop variable has to be a reference, since the address of the matching row is returned
    // and a copy would be gone after the loop. The comparison takes case and spaces into account
    // and ends at the terminator or after kNameSize characters, whichever comes first. Asking for
    // "Multipoint" does not find the row "MultiPoint", for example, and "Button" does not find
    // "Button On-Off". If two rows had equal names within that length, the upper one would be
    // returned and the lower could not be reached by name, so a new row needs a name of its own.
    for (QV_ControlTypeInfo& record : gRecords)
        if (std::strncmp(record.name, name, QV_ControlTypeInfo::kNameSize) == 0) return &record;
    // Reached when no row matched. Nothing is added to the table on a miss, so a caller that goes
    // on to use the result has to test it first.
    return nullptr;
}

QV_CreateControlFunction setCreateFunction(const char* name, QV_CreateControlFunction create) {
    QV_ControlTypeInfo* record = find(name);
    // This one test covers a null name as well as a name without a row, because find answers null
    // for both. It has to come before the row is read.
    if (!record) {
        // The name may be null at this point, and a null pointer must not be passed for %s, so an
        // empty text is printed instead.
        QV_STD::printMessage("WARNING: no control type record %s for a create function", name ? name : "");
        // Null here means that nothing was replaced. A row whose slot was itself null gives the
        // same answer, so a caller that has set a slot to null cannot tell the two apart by the
        // result alone; the warning is printed only for the missing row.
        return nullptr;
    }
    // The old function has to be read before the slot is overwritten, since the table keeps no
    // history and the caller's copy is then the only one from this call.
    QV_CreateControlFunction previous = record->create;
    record->create = create;
    // Passing this value back to the same name undoes the call.
    return previous;
}

}  // namespace QV_ControlTypeRecords
