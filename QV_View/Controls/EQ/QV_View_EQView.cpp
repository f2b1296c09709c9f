/*
 * Sets up the common band view with four bands and adds a menu for switching between its modes.
 * The Layout goes to the base constructor, and initControl then registers the ports and slot
 * names. A menu choice calls setMode, and layoutForMode translates a mode number into band shapes.
 */
#include "QV_View/Controls/EQ/QV_View_EQView.h"

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int kEQViewBands = 4;
const char* const kEQViewPortNames[] = {"Freq LowShelf", "Freq Mid1", "Freq Mid2", "Freq HiShelf", "Gain LowShelf",
                                  "Gain Mid1",     "Gain Mid2", "Gain HiShelf", "S/Q Low",    "Q Mid1",
                                  "Q Mid2",        "S/Q High",  "Output Gain"};
const QV_ViewControl::SlotName kEQViewColourNames[] = {"Background", "Border", "Value", "Meter"};
const QV_ViewControl::SlotName kEQViewGraphicNames[] = {"EQViewBackground", "EQViewHandle1", "EQViewHandle2",
                                                  "EQViewHandle3",    "EQViewHandle4", "EQViewGainHandle"};
// Indexed by mode number, so the order must follow the cases of layoutForMode.
const char* const kEQViewModeNames[] = {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses", "Panned BPs"};

// Built on the first call and kept for the process, so the pointer given to initControl stays
// valid for every view.
const std::vector<QV_PortDescriptor>& eqViewPorts() {
    static const std::vector<QV_PortDescriptor> table = QV_EQPorts::buildBandViewPorts(kEQViewPortNames, kEQViewBands);
    return table;
}

QV_EQBandView::Layout eqViewLayout() {
    QV_EQBandView::Layout result;
    result.bands = kEQViewBands;
    result.checkedWrites = true;
    result.layoutForMode = &QV_View_EQView::layoutForMode;
    result.frequencies = {20, 40, 60, 80, 0, 0};
    result.meterFrequencies = {20, 40, 60, 80, 0, 0};
    return result;
}

}  // namespace

QV_View_EQView::QV_View_EQView(QV_ControlHost* host, const QV_Rect& bounds) : QV_EQBandView(host, bounds, eqViewLayout()) {
    initControl(0, int(eqViewPorts().size()), eqViewPorts().data(), 0, nullptr, 4, kEQViewColourNames, 6, kEQViewGraphicNames, true);
    setNumberedName("EQView");
}

QV_ViewControl* QV_View_EQView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_EQView(host, bounds);
}

// Mode 0 has no case of its own and takes the default, as does an unknown mode.
QV_EQBandView::BandLayout QV_View_EQView::layoutForMode(int mode) {
    switch (mode) {
        case 1: return {kPeak, kPeak, kPeak, kPeak, kNone, kNone};
        case 2: return {kLowPass, kBandPass, kBandPass, kHighPass, kNone, kNone};
        case 3:
        case 4: return {kBandPass, kBandPass, kBandPass, kBandPass, kNone, kNone};
        default: return {kLowShelf, kPeak, kPeak, kHighShelf, kNone, kNone};
    }
}

std::vector<float>& QV_View_EQView::copyStore() {
    static std::vector<float> store(3 * kEQViewBands + 1, 0.0f);
    return store;
}

void QV_View_EQView::addModeEntries(QV_Menu::Menu& menu) {
    const QV_ParameterPort* record = portAt(modePort());
    // A mode parameter with a maximum of 3 gives entries 0 to 3, and a maximum of 4 adds the
    // panned one. Without a bound parameter the menu has four entries.
    const bool panned = record && record->parameter && record->parameter->maxValue >= 4.0f;
    menu.addSeparator();
    for (int mode = 0; mode < (panned ? 5 : 4); ++mode) {
        // The action keeps a plain pointer to this view, so the view must outlive the menu.
        QV_Menu::Action* action = menu.addAction(kEQViewModeNames[mode], [this, mode] { setMode(mode); });
        action->setChecked(mode == getEqMode());
    }
}
