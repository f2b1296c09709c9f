/*
 * Sets up the common band view as a six-band equaliser. The constructor first hands QV_EQBandView
 * a Layout, then registers the ports and slot names through initControl. From then on the base can
 * get the band shapes through the layoutForMode pointer, and the copy buffer and menu entries
 * through the two overrides.
 */
#include "QV_View/Controls/EQ/QV_View_EQ6_View.h"

#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int kEQ6Bands = 6;
const char* const kEQ6PortNames[] = {"Freq LowShelf", "Freq Mid1", "Freq Mid2", "Freq Mid3", "Freq Mid4",
                                  "Freq HiShelf",  "Gain LowShelf", "Gain Mid1", "Gain Mid2", "Gain Mid3",
                                  "Gain Mid4",     "Gain HiShelf",  "S/Q Low",   "Q Mid1",    "Q Mid2",
                                  "Q Mid3",        "Q Mid4",        "S/Q High",  "Output Gain"};
const QV_ViewControl::SlotName kEQ6ColourNames[] = {"Background", "Border", "Value", "Meter"};
const QV_ViewControl::SlotName kEQ6GraphicNames[] = {"EQ6_ViewBackground", "EQ6_ViewHandle1", "EQ6_ViewHandle2",
                                                  "EQ6_ViewHandle3",    "EQ6_ViewHandle4", "EQ6_ViewHandle5",
                                                  "EQ6_ViewHandle6",    "EQ6_ViewGainHandle"};

const std::vector<QV_PortDescriptor>& eq6Ports() {
    static const std::vector<QV_PortDescriptor> table = QV_EQPorts::buildBandViewPorts(kEQ6PortNames, kEQ6Bands);
    return table;
}

QV_EQBandView::Layout eq6Layout() {
    QV_EQBandView::Layout result;
    result.bands = kEQ6Bands;
    result.layoutForMode = &QV_View_EQ6_View::layoutForMode;
    result.frequencies = {0, 20, 40, 60, 80, 100};
    result.meterFrequencies = {20, 40, 60, 80, 20, 40};
    return result;
}

}  // namespace

QV_View_EQ6_View::QV_View_EQ6_View(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_EQBandView(host, bounds, eq6Layout()) {
    // The counts 4 and 8 are the lengths of the colour and graphic name tables and must change
    // with them.
    initControl(0, int(eq6Ports().size()), eq6Ports().data(), 0, nullptr, 4, kEQ6ColourNames, 8, kEQ6GraphicNames, true);
    setNumberedName("EQ6_View");
}

QV_ViewControl* QV_View_EQ6_View::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_EQ6_View(host, bounds);
}

// Shapes fill from the first band and kNone pads the rest: mode 0 uses six bands, the other modes
// four. An unlisted mode such as 7 gets the four-band shelf layout.
QV_EQBandView::BandLayout QV_View_EQ6_View::layoutForMode(int mode) {
    switch (mode) {
        case 0: return {kLowShelf, kPeak, kPeak, kPeak, kPeak, kHighShelf};
        case 1: return {kPeak, kPeak, kPeak, kPeak, kNone, kNone};
        case 2: return {kLowPass, kBandPass, kBandPass, kHighPass, kNone, kNone};
        case 3:
        case 4: return {kBandPass, kBandPass, kBandPass, kBandPass, kNone, kNone};
        default: return {kLowShelf, kPeak, kPeak, kHighShelf, kNone, kNone};
    }
}

// One buffer serves every EQ6 view in the process. It holds 3 * 6 + 1 = 19 floats, as many as
// kEQ6PortNames has names.
std::vector<float>& QV_View_EQ6_View::copyStore() {
    static std::vector<float> store(3 * kEQ6Bands + 1, 0.0f);
    return store;
}

void QV_View_EQ6_View::addModeEntries(QV_Menu::Menu& menu) {
    menu.addSeparator();
    menu.addAction("EQ", [this] { setMode(0); });
}
