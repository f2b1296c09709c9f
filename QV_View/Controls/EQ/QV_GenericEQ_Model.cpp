/*
 * Keeps the state of a multi-band equaliser control and ties it to numbered ports.
 * setParameterValue stores an incoming value in the array its port range belongs to, and timer
 * polls the bound band meter ports and sends them down the same path. A delivered description
 * makes connectDescription bind ports to engine parameters; without one, setupConfigurations
 * builds filter layouts from the mode parameter's value names. setEqMode picks a layout;
 * setupState_ (1 while set-up runs, 2 once done) and pendingMode_ hold a mode back until then.
 * Formant presets run from a table out to the ports and need buildFormantTable first.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/EQ/QV_EQFastMath.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_MorphBlock.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr float kGenericLog2Of440 = 8.786133f;

// The constructor passes the length of this list as a literal 32 and that of the graphics list as
// 5, so adding or removing a name means changing the number there too.
const QV_ViewControl::SlotName kGenericColourNames[] = {
    "Background",  "Border",      "Value",       "Meter",       "EQ_Handle1",       "EQ_Handle2",
    "EQ_Handle3",  "EQ_Handle4",  "EQ_Handle5",  "EQ_Handle6",  "EQ_Handle7",       "EQ_Handle8",
    "EQ_HandleOutline", "EQ_HandleText", "EQ_Fill1", "EQ_Fill2", "EQ_Fill3",         "EQ_Fill4",
    "EQ_Fill5",    "EQ_Fill6",    "EQ_Fill7",    "EQ_Fill8",    "EQ_Outline1",      "EQ_Outline2",
    "EQ_Outline3", "EQ_Outline4", "EQ_Outline5", "EQ_Outline6", "EQ_Outline7",      "EQ_Outline8",
    // Skins store the slot under this spelling.
    "EQ_NeutralLine", "GainHanlde"};
const QV_ViewControl::SlotName kGenericGraphicNames[] = {"Background", "Peaking (SVG-Anim)", "Shelving (SVG-Anim)",
                                                  "Bandpass (SVG-Anim)", "Highpass (SVG-Anim)"};

// Built once, on the first call, and kept for the life of the program, so the pointer handed to
// initControl stays valid for every control that shares the table.
const std::vector<QV_PortDescriptor>& genericPortTable() {
    static constexpr int32_t kFloat[] = {1};
    static constexpr int32_t kMeter[] = {3};
    static constexpr int32_t kStepped[] = {0};
    static constexpr int32_t kDescription[] = {0xC04};
    static const std::vector<QV_PortDescriptor> table = [] {
        std::vector<QV_PortDescriptor> ports(QV_View_GenericEQ_View::kNumPorts);
        auto set = [&ports](int index, const std::string& name, const int32_t* types) {
            QV_PortDescriptor& port = ports[size_t(index)];
            port.index = index;
            // The name is copied into the descriptor because the string passed in is a temporary;
            // a name longer than the field is cut short.
            QV_STD::snprintf(port.name, sizeof port.name, "%s", name.c_str());
            port.numTypes = 1;
            // Only the pointer is stored, which is why the type arrays above are static and not
            // locals of the lambda.
            port.types = types;
        };
        using View = QV_View_GenericEQ_View;
        // Band b of each group sits at the group's first port plus b. setParameterValue and
        // getParameterValue subtract the same first port to get back to the band, so each group
        // must stay contiguous.
        for (int b = 0; b < View::kMaxBands; ++b) {
            set(View::kFreqPort + b, View::makeBandPortName("Freq", b, false), kFloat);
            set(View::kGainPort + b, View::makeBandPortName("Gain", b, false), kFloat);
            set(View::kQPort + b, View::makeBandPortName("Q", b, false), kFloat);
            set(View::kFreqMPort + b, View::makeBandPortName("Freq", b, true), kMeter);
            set(View::kGainMPort + b, View::makeBandPortName("Gain", b, true), kMeter);
            set(View::kQMPort + b, View::makeBandPortName("Q", b, true), kMeter);
            set(View::kFilterTypePort + b, View::makeBandPortName("Filter Type", b, false), kStepped);
            set(View::kPanPort + b, View::makeBandPortName("Pan", b, false), kFloat);
            set(View::kStereoShiftPort + b, View::makeBandPortName("StereoFreqShift", b, false), kFloat);
        }
        set(View::kOutputGainPort, "Output Gain", kFloat);
        set(View::kOutputGainMPort, "Output Gain M", kMeter);
        set(View::kModePort, "EQ Mode", kStepped);
        set(View::kActionsPort, "EQ Actions", kStepped);
        set(View::kDescriptionPort, "EQ Description", kDescription);
        set(View::kDescriptionChangedPort, "EQ Description Changed", kStepped);
        set(View::kSelectedBandPort, "Selected Band", kStepped);
        return ports;
    }();
    return table;
}

// One layout that a mode name can select. Only the first bands entries of types count; the rest
// are zero, which is also the code for a peak, so the length can't be read from the array itself.
struct GenericConfigurationRecord {
    const char* name;
    int types[6];
    int bands;
    bool parallel;
    bool formants;
};
constexpr GenericConfigurationRecord kGenericConfigurations[] = {
    {"4 Peaks", {0, 0, 0, 0}, 4, false, false},
    {"LS-Peak-Peak-HS", {2, 0, 0, 4}, 4, false, false},
    {"LS-P-P-P-P-HS", {2, 0, 0, 0, 0, 4}, 6, false, false},
    {"LP-BP-BP-HP", {3, 1, 1, 5}, 4, true, false},
    {"4 Bandpasses", {1, 1, 1, 1}, 4, true, true},
    {"Panned Bandpasses", {1, 1, 1, 1}, 4, true, true},
};
// Used by setEqMode when no configuration carries the requested mode: a low shelf, four peaks and
// a high shelf.
constexpr int kGenericFallbackTypes[6] = {2, 0, 0, 0, 0, 4};

// Shared by all controls of this class, not held per control: a later set-up overwrites the names
// an earlier one read. Each cell holds up to 31 characters and a terminating zero, and starts out
// empty.
char gGenericModeNames[QV_View_GenericEQ_View::kModeNameCells][32];

}  // namespace

FilterConfiguration::FilterConfiguration(int id, const int* types, int count, bool isParallel)
    : modeId(id), bandCount(count), parallel(isParallel) {
    // The object owns its own copy of the type codes, released in the destructor. At least one
    // element is requested, so a count of zero still makes a real allocation while the loop below
    // copies nothing.
    filterTypes = static_cast<int*>(
        QV_MemoryRecord::allocate(sizeof(int) * size_t(std::max(count, 1)), alignof(int), __FILE__, __LINE__));
    for (int i = 0; i < count; ++i) filterTypes[i] = types[i];
}

FilterConfiguration::~FilterConfiguration() { QV_MemoryRecord::free(filterTypes, __FILE__, __LINE__); }

QV_View_GenericEQ_View::QV_View_GenericEQ_View(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds), morph_(std::make_unique<UnoSpline::PointByPoint_Morph>()),
      morphBlock_(std::make_unique<MorphBlock>()) {
    setName("EQ_Generic_View");
    initControl(0, kNumPorts, genericPortTable().data(), 0, nullptr, 32, kGenericColourNames, 5, kGenericGraphicNames, true);
    // Starting positions: zero for the first band, then 100 divided by the band index, so index 3
    // gives 33.33. The meter copies start equal to them.
    frequency_ = {0.0f, 100.0f, 50.0f, 33.33f, 25.0f, 20.0f, 16.67f, 14.29f};
    freqM_ = frequency_;
    for (vecT<float>& size : handleSize_) size = {10.0f, 10.0f};
    // The qualified call goes to the base version and bypasses this class's override, so
    // updateScale has to be called separately afterwards.
    QV_ViewControl::scaleBy(false, false, 1.0f, 1.0f);
    updateScale();
}

QV_View_GenericEQ_View::~QV_View_GenericEQ_View() = default;

QV_ViewControl* QV_View_GenericEQ_View::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_GenericEQ_View(host, bounds);
}

// Appends this control's ten properties after those of the base class and returns the new total,
// so the caller's array needs room for both. Each property is given the address of the member it
// stands for.
int QV_View_GenericEQ_View::getAttributeNames(QV_View_Property* out) {
    int n = QV_FontControl::getAttributeNames(out);
    // Each declares the value the control starts with as its default, so that an unchanged value is not written
    // and reloads as the same.
    out[n++] = QV_View_Property::floatValue("MeterLineWidth", &meterLineWidth_, 0.01f, 10.0f, 1.0f, 0.01f);
    out[n++] = QV_View_Property::floatValue("NeutralLineWidth", &neutralLineWidth_, 0.01f, 10.0f, 0.1f, 0.01f);
    out[n++] = QV_View_Property::floatValue("HandleSize", &handleSizeAttribute_, 5.0f, 20.0f, 13.0f, 0.1f);
    out[n++] = QV_View_Property::floatValue("BandOutlineWidth", &bandOutlineWidth_, 0.01f, 10.0f, 0.1f, 0.01f);
    out[n++] = QV_View_Property::floatValue("HandleInactiveAlpha", &handleInactiveAlpha_, 0.0f, 1.0f, 0.5f, 0.01f);
    out[n++] = QV_View_Property::floatValue("BandOutlineAlpha", &bandOutlineAlpha_, 0.0f, 1.0f, 0.5f, 0.01f);
    out[n++] = QV_View_Property::floatValue("HandleHighlightAlpha", &handleHighlightAlpha_, 0.0f, 0.3f, 0.1f, 0.01f);
    out[n++] = QV_View_Property::yesNo("BandOutlineCompleteEQ", &bandOutlineCompleteEQ_, true);
    out[n++] = QV_View_Property::floatValue("HandleOffAlpha", &handleOffAlpha_, 0.0f, 1.0f, 0.2f, 0.01f);
    out[n++] = QV_View_Property::yesNo("BandDrawStereo", &bandDrawStereo_, false);
    return n;
}

// Ports count bands from zero but names count from one: prefix "Freq" with band 0 gives "Freq
// band1", and the meter variant is "Freq band1 M".
std::string QV_View_GenericEQ_View::makeBandPortName(const char* prefix, int band, bool meter) {
    return std::string(prefix) + " band" + std::to_string(band + 1) + (meter ? " M" : "");
}

// Converts a value in semitones to hertz. The offsets reduce to value minus 12, so 12 gives about
// 110 Hz, 24 about 220 Hz and 36 about 440 Hz.
float QV_View_GenericEQ_View::valueToHz(float value) {
    return 110.0f * QV_EQFastMath::fastPow2((value + 57.0f - 69.0f) / 12.0f);
}

// Approximate inverse of valueToHz: 440 Hz comes out near 36 and each octave adds 12. The input
// must be above zero, since a logarithm is taken.
float QV_View_GenericEQ_View::freqToValue(float hz) {
    return (QV_EQFastMath::fastLog2(hz) - kGenericLog2Of440) * 12.0f + 36.0f;
}

// Translates the index returned by a description's type mapper into the codes used in filterType_,
// the same ones as in the configuration table. Index 5 gives 2, a low shelf, and index 6 gives 4,
// a high shelf. Anything above 8 becomes 0, a peak.
int QV_View_GenericEQ_View::mapFilterType(unsigned index) {
    static constexpr int kCodes[9] = {5, 3, 1, 0, 0, 2, 4, 0, 6};
    return index <= 8 ? kCodes[index] : 0;
}

// The returned pointer refers to the shared name cells, so its text changes when a later set-up
// rewrites them. An index out of range gives an empty string.
const char* QV_View_GenericEQ_View::getModeName(int cell) {
    return cell >= 0 && cell < kModeNameCells ? gGenericModeNames[cell] : "";
}

// Scale factors are relative to a 221 by 117 layout: a control 442 wide gets a horizontal factor
// of 2. They are derived from bounds_, so each change of size has to be followed by this call.
void QV_View_GenericEQ_View::updateScale() {
    scaleX_ = bounds_.w / 221.0f;
    scaleY_ = bounds_.h / 117.0f;
}

void QV_View_GenericEQ_View::resizeBy(bool selection, float left, float top, float right, float bottom) {
    // The base class goes first because updateScale reads the bounds that result from the resize.
    QV_FontControl::resizeBy(selection, left, top, right, bottom);
    updateScale();
}

void QV_View_GenericEQ_View::scaleBy(bool withSiblings, bool selection, float sx, float sy) {
    QV_FontControl::scaleBy(withSiblings, selection, sx, sy);
    updateScale();
}

bool QV_View_GenericEQ_View::portHasParameter(int port) const {
    const QV_ParameterPort* record = portAt(port);
    return record && record->parameter;
}

// Gives direct access to the stored band settings and the output gain. Meter, mode and other ports
// return null here, which is why timer asks the base class instead.
void* QV_View_GenericEQ_View::getParameterValue(int port) {
    if (port >= kFreqPort && port < kGainPort) return &frequency_[size_t(port - kFreqPort)];
    if (port >= kGainPort && port < kQPort) return &gain_[size_t(port - kGainPort)];
    if (port >= kQPort && port < kOutputGainPort) return &q_[size_t(port - kQPort)];
    if (port == kOutputGainPort) return &outputGain_;
    return nullptr;
}

// Decides for each band whether its gain applies. Mode 1 or a parallel layout enables gain on all
// bands; otherwise only peaks and shelves have it, so a low-pass in a serial layout does not. With
// no bands set up, the flags keep their previous values.
void QV_View_GenericEQ_View::refreshGainEnabled() {
    if (bandCount_ < 1) return;
    for (int b = 0; b < kMaxBands; ++b) {
        const int type = filterType_[size_t(b)];
        gainEnabled_[size_t(b)] = currentMode_ == 1 || parallel_ || type == kPeak || type == kLowShelf || type == kHighShelf;
    }
}

void QV_View_GenericEQ_View::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    // An unknown port, or a value that takeValueOnThisThread does not accept here, stops before
    // any member is touched.
    if (!record || !takeValueOnThisThread(*record, value)) return;
    applyParameterValue(port, value);
    if (!value) return;
    // This port has to be handled before the float read below, because its value is the bytes of a
    // pointer and not a number.
    if (port == kDescriptionPort) {
        const void* address = nullptr;
        std::memcpy(&address, value, sizeof address);
        // The address is checked against the registry of live descriptions before it is
        // dereferenced. A refused address leaves the current description in place, while a null
        // address passes and clears it.
        if (address && !QV_EqDescriptionRegistry::contains(address)) {
            QV_FormattedLog::print("EqDescription refused: {} is not a live description", address);
            return;
        }
        // The description is borrowed, not owned: nothing here deletes it, and later reconnects
        // read through this pointer again.
        description_ = static_cast<const EqDescription*>(address);
        if (description_) {
            QV_STD::printMessage("EqDescription received with band count %d", int(description_->bandCount));
            setupState_ = 0;
            connectDescription(description_);
        }
        return;
    }
    float v;
    std::memcpy(&v, value, sizeof v);
    // Only parameters of style 3 are limited to their declared range; values of other styles are
    // stored as they arrive.
    if (record->parameter && record->parameter->style == 3)
        v = std::clamp(v, record->parameter->minValue, record->parameter->maxValue);
    // The tests run in ascending port order and each relies on the ones before it having failed,
    // so a new port group has to be slotted in by number.
    if (port < kGainPort) frequency_[size_t(port)] = v;
    else if (port < kQPort) gain_[size_t(port - kGainPort)] = v;
    else if (port < kOutputGainPort) q_[size_t(port - kQPort)] = v;
    else if (port == kOutputGainPort) outputGain_ = v;
    else if (port < kGainMPort) freqM_[size_t(port - kFreqMPort)] = v;
    else if (port < kQMPort) gainM_[size_t(port - kGainMPort)] = v;
    else if (port < kOutputGainMPort) qM_[size_t(port - kQMPort)] = v;
    else if (port == kOutputGainMPort) outputGainM_ = v;
    else if (port == kModePort) setEqMode(int(std::floor(v + 0.5f)));
    else if (port == kDescriptionChangedPort) {
        // The clamp and the cast reduce the value to 0 or 1; 0.9 still counts as 0. What matters
        // is that the value flips, not which of the two it is.
        const int changed = int(std::clamp(v, 0.0f, 1.0f));
        if (changed == descriptionChanged_) return;
        // -1 means no value has been seen yet. The first one is only recorded, since it tells the
        // starting state and not a change.
        const bool first = descriptionChanged_ == -1;
        // Stored before reconnecting, because connecting reads this port back. With the old value
        // still in place, that read would look like another change and start the connection over
        // again.
        descriptionChanged_ = changed;
        if (!first && description_) {
            QV_STD::printMessage("EqDescription changed, reinitializing!");
            setupState_ = 0;
            connectDescription(description_);
        }
    } else if (port >= kFilterTypePort && port < kSelectedBandPort) {
        // Without a mapper, the index 9 is out of range and the band becomes a peak. With one, the
        // raw parameter value passes through two steps: the mapper gives a common index, and
        // mapFilterType turns that into a local code.
        const unsigned index = filterTypeMapper_ ? filterTypeMapper_(int(v)) : 9u;
        filterType_[size_t(port - kFilterTypePort)] = filterTypeMapper_ ? mapFilterType(index) : 0;
        refreshGainEnabled();
    } else if (port == kSelectedBandPort) selectedBand_ = int(std::floor(v + 0.5f));
    else if (port >= kPanPort && port < kStereoShiftPort) pan_[size_t(port - kPanPort)] = v;
    else if (port >= kStereoShiftPort && port < kNumPorts) stereoShift_[size_t(port - kStereoShiftPort)] = v;
    else QV_STD::printMessage("QV_View_GenericEQ_View::setParameterValue(): Unhandled inNumPort %d", port);
}

void QV_View_GenericEQ_View::timer() {
    // Covers the frequency, gain and Q meters of all bands, which are contiguous; the upper bound,
    // the output gain meter, is excluded.
    for (int port = kFreqMPort; port < kOutputGainMPort; ++port) {
        if (!portHasParameter(port)) continue;
        // The base-class read is named explicitly because this class's override returns null for
        // meter ports.
        if (const void* value = QV_ViewControl::getParameterValue(port)) setParameterValue(port, value);
    }
}

// Binds the ports to the parameters a description lists. Band count and mapper are stored before
// any port is connected, because values read back for the filter type ports already use both.
void QV_View_GenericEQ_View::connectDescription(const EqDescription* d) {
    if (!d) return;
    // Connecting reads each parameter's value back, which may ask for the set-up again; it is running now.
    setupState_ = 1;
    if (d->bandCount > uint64_t(kMaxBands))
        QV_STD::printMessage("EqDescription with %d bands: showing the first %d", int(d->bandCount), kMaxBands);
    // Limits the count to what the per-band arrays can hold: a description with more than
    // kMaxBands bands shows only the first kMaxBands.
    bandCount_ = int(std::min<uint64_t>(uint32_t(d->bandCount), uint64_t(kMaxBands)));
    filterTypeMapper_ = d->filterTypeMapper;
    QV_View_Interface* engine = controlHost().getViewInterface();
    // The listed parameter only supplies the short name; the port is bound to the record the
    // engine finds under that name in the description's module. If the engine, the entry, the
    // module name or the match is absent, the port is left as it was.
    auto connect = [this, engine, d](int port, const QV_ParameterInfo* listed) {
        if (!engine || !listed || !d->moduleName) return;
        if (QV_ParameterInfo* found = engine->findParameter(d->moduleName, listed->shortName))
            connectParameterPort(port, found);
    };
    const std::vector<QV_ParameterInfo*>* lists[6] = {&d->frequency, &d->gain, &d->q, &d->filterType, &d->pan,
                                                       &d->stereoShift};
    // Entry l here belongs to entry l of lists above, so the two arrays must keep the same order.
    const int firstPorts[6] = {kFreqPort, kGainPort, kQPort, kFilterTypePort, kPanPort, kStereoShiftPort};
    // Each list is checked on its own, because it may be shorter than the band count. With four
    // bands and two pan entries, only the first two pan ports are connected.
    for (int i = 0; uint64_t(i) < d->bandCount && i < kMaxBands; ++i)
        for (int l = 0; l < 6; ++l)
            if (size_t(i) < lists[l]->size()) connect(firstPorts[l] + i, (*lists[l])[size_t(i)]);
    connect(kSelectedBandPort, d->selectedBandParam);
    connect(kModePort, d->eqModeParam);
    connect(kDescriptionChangedPort, d->descriptionChangedParam);
    setupState_ = 2;
    // A mode read back while the state was 1 was only parked by setEqMode; now that the state is 2
    // it can take effect.
    if (pendingMode_ >= 0) setEqMode(pendingMode_);
}

void QV_View_GenericEQ_View::setupConfigurations() {
    // State 1 stops re-entry from setEqMode while set-up is running, and state 2 keeps the
    // configurations from being added twice.
    if (setupState_ == 1 || setupState_ == 2) return;
    setupState_ = 1;
    if (description_) {
        connectDescription(description_);
        return;
    }
    const QV_ParameterPort* modePort = portAt(kModePort);
    const QV_ParameterInfo* mode = modePort ? modePort->parameter : nullptr;
    if (!mode) {
        QV_STD::printMessage("no ports yet?");
        // The state has to be 2 before setEqMode is called, or it would only park the mode. The
        // expression below rounds -1.1 to -1, the floor of -0.6.
        setupState_ = 2;
        if (currentMode_ < 0 && pendingMode_ < 0) setEqMode(int(std::floor(-1.1f + 0.5f)));
    } else {
        if (mode->style == 0) {
            QV_View_Interface* engine = controlHost().getViewInterface();
            // Both ends count: a range from 0 to 5 gives six values, each asked for its display
            // text below.
            const int count = int(mode->maxValue - mode->minValue) + 1;
            if (count > kModeNameCells)
                QV_STD::printMessage("EQ Mode has %d values: reading the first %d names", count, kModeNameCells);
            for (int i = 0; i < count && i < kModeNameCells; ++i) {
                const float v = mode->minValue + float(i);
                std::string text;
                if (engine) text = engine->valueToString(engine, mode->ParamID, QV_ValueVariant::fromFloat(v), 0).format();
                // One byte is kept for the terminating zero, so names are cut at 31 characters.
                // The names in the configuration table are shorter, so this does not affect
                // matching.
                const size_t length = std::min(text.size(), sizeof gGenericModeNames[i] - 1);
                std::memcpy(gGenericModeNames[i], text.data(), length);
                gGenericModeNames[i][length] = 0;
                addFilterConfigurationForName(int(v), gGenericModeNames[i]);
            }
        }
        setupState_ = 2;
        if (currentMode_ < 0 && pendingMode_ < 0)
            setEqMode(int(std::floor((mode->style == 0 ? mode->defaultValue : -1.1f) + 0.5f)));
    }
    // Applies a mode that was requested before set-up had finished. The nested call finds state 2
    // and does not start set-up again.
    if (pendingMode_ >= 0) setEqMode(pendingMode_);
}

// Looks up a layout by its exact, case-sensitive name and stores a copy under the given mode id. A
// name that isn't in the table only logs a message, and choosing that mode later leads to the
// fallback in setEqMode.
void QV_View_GenericEQ_View::addFilterConfigurationForName(int id, const char* name) {
    QV_STD::printMessage("addFilterConfigurationForName is called with id %d and string %s", id, name);
    for (const GenericConfigurationRecord& record : kGenericConfigurations) {
        if (std::strcmp(record.name, name) != 0) continue;
        configurations_.push_back(std::make_unique<FilterConfiguration>(id, record.types, record.bands, record.parallel));
        // Set as soon as one added mode has formants, and not cleared again by the modes that
        // follow.
        if (record.formants) hasFormantPresets_ = true;
        QV_STD::printMessage("adding configuration for id %d, %s", id, name);
        return;
    }
    QV_STD::printMessage("Error: no configuration found for mode: %s.", name);
}

void QV_View_GenericEQ_View::setEqMode(int mode) {
    // Recorded before set-up runs, so that set-up can pick it up at its end. If set-up is already
    // in progress, the mode stays parked here and the call ends two lines below.
    pendingMode_ = mode;
    setupConfigurations();
    if (setupState_ != 2) return;
    pendingMode_ = -1;
    // Also ends the outer call after a nested one did the work: a first setEqMode(3) runs set-up,
    // which calls setEqMode(3) itself, and the outer call then finds mode 3 already current.
    if (mode == currentMode_) return;
    bool matched = false;
    for (const std::unique_ptr<FilterConfiguration>& configuration : configurations_) {
        // The loop does not stop at a match, so if two configurations share an id, the one added
        // last wins. Types of bands beyond its count keep their old values.
        if (configuration->modeId != mode) continue;
        for (int b = 0; b < configuration->bandCount && b < kMaxBands; ++b)
            filterType_[size_t(b)] = configuration->filterTypes[b];
        bandCount_ = configuration->bandCount;
        parallel_ = configuration->parallel;
        matched = true;
    }
    if (!matched) {
        QV_STD::printMessage("no matching filter configuration found for mode: %d. will use 6 band as fallback", mode);
        for (int b = 0; b < 6; ++b) filterType_[size_t(b)] = kGenericFallbackTypes[b];
        bandCount_ = 6;
        parallel_ = false;
    }
    // Stored for unmatched modes too, so asking for the same one again does not repeat the
    // fallback.
    currentMode_ = mode;
}

// Fills the map that applyFormantPreset searches. Each row holds four triplets of frequency in
// hertz, gain and Q. Calling it again just overwrites the same entries.
void QV_View_GenericEQ_View::buildFormantTable() {
    struct Row {
        const char* name;
        float values[12];
    };
    static constexpr Row kRows[] = {
        {"Female A", {800.53f, 0, 70, 1154.42f, 0, 64, 2803.46f, -12.5f, 54, 3499.77f, -24, 44}},
        {"Female E", {450.32f, 0, 70, 1782.59f, -12, 64, 2847.56f, -16, 54, 4109.73f, -24, 44}},
        {"Female I", {350.23f, 0, 65, 2077.51f, -15, 64, 3922.06f, -20, 54, 4954.64f, -24, 45}},
        {"Female O", {450.58f, 0, 70, 710.66f, -5, 64, 2829.51f, -14, 54, 3499.77f, -24, 44}},
        {"Female U", {325.44f, 0, 70, 630.52f, -10, 64, 2532.30f, -24, 54, 3499.77f, -24, 44}},
        {"Male A", {600.32f, 0, 70, 1003.41f, -7, 64, 2453.11f, -9, 52, 2755.25f, -20, 47}},
        {"Male E", {400, 0, 70, 1620, -12, 64, 2400, -9, 52, 2800, -12, 47}},
        {"Male I", {250, 0, 70, 1750, -24, 64, 2600, -16, 52, 3050, -22, 47}},
        {"Male O", {400, 0, 70, 750, -11, 64, 2400, -21, 52, 2600, -20, 47}},
        {"Male U", {350, 0, 70, 600, -20, 64, 2400, -24, 52, 2675, -24, 47}},
        {"Child A", {825.41f, 0, 62, 1444.51f, -8, 58, 3172.64f, -16, 54, 4450.25f, -24, 52}},
        {"Child E", {589.33f, 0, 62, 2391.57f, -8, 58, 3425.88f, -14, 54, 4394.13f, -24, 52}},
        {"Child I", {359.25f, 0, 62, 2290.25f, -10, 58, 3561.06f, -12, 56, 4439.99f, -24, 38}},
        {"Child O", {529.05f, 0, 60, 948.22f, -6, 58, 3105.53f, -14, 54, 4351.25f, -24, 44}},
        {"Child U", {466.50f, 0, 62, 1075.96f, -12, 58, 2978.93f, -20, 48, 4200.81f, -24, 25}},
    };
    for (const Row& row : kRows) {
        // The cells start at zero and only twelve are filled, so the last four stay zero.
        std::array<float, 16> cells{};
        std::copy(std::begin(row.values), std::end(row.values), cells.begin());
        formantTables_[row.name] = cells;
    }
    formantTableBuilt_ = true;
}

// Sends the four formants of a preset to the first four bands. An unknown name, or a table not
// built yet, changes nothing.
void QV_View_GenericEQ_View::applyFormantPreset(const std::string& name) {
    const auto found = formantTables_.find(name);
    if (found == formantTables_.end()) {
        QV_STD::printMessage("not in it?!?");
        return;
    }
    for (int k = 0; k < 4; ++k) {
        // Formant k starts at cell 3k. For "Male A" and k = 1 that is cells 3 to 5: 1003.41 Hz,
        // gain -7 and Q 64.
        const float* formant = &found->second[size_t(3 * k)];
        // Only the frequency needs converting, since the port works in semitones and the table in
        // hertz; gain and Q are passed on unchanged.
        float frequency = freqToValue(formant[0]);
        float gain = formant[1];
        float q = formant[2];
        ParameterValueSet(kFreqPort + k, &frequency);
        ParameterValueSet(kGainPort + k, &gain);
        ParameterValueSet(kQPort + k, &q);
    }
    redraw();
}
