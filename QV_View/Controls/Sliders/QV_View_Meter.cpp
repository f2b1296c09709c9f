/*
 * Polls the engine from the view timer and draws what it finds as a value display, level markers
 * or rows of level cells. Each tick reads the two record ports first and the plain value last, and
 * a connected record without an address ends the tick early. The polling methods compare what they
 * read with the stored copy and request a redraw when the picture would change; draw then works
 * from that copy. Both record ports fill the same levels array and share one countdown.
 */
#include "QV_View/Controls/Sliders/QV_SliderPainting.h"
#include "QV_View/Controls/Sliders/QV_View_Meter.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kMeterValueStyles[] = {3};
constexpr int32_t kMeterRecordStyles[] = {260};
const QV_PortDescriptor kMeterPorts[] = {
    {0, "Meter Value", 1, kMeterValueStyles},
    {1, "MultiMeter", 1, kMeterRecordStyles},
    {2, "SurroundVU", 1, kMeterRecordStyles},
};
const QV_ViewControl::SlotName kMeterColours[] = {"Background", "Border", "Value",  "Value2", "Value3",
                                                  "Value4",     "Value5", "Value6", "Value7", "Value8"};
const QV_ViewControl::SlotName kMeterGraphics[] = {"MeterBackground", "MeterValue", "MeterHandle"};
// The order must match flagOfItem, whose index is one higher than the index here.
const char* const kMeterItems[] = {"vertical", "ModuleUpdate", "Dimming", "RunningLight"};

// The engine writes the record while the editor reads it: three relaxed 32-bit loads, so a torn pair of words
// costs at most one frame and never a data race.
struct RecordCopy {
    uint32_t words[2];
    int32_t divisions;
};
// The words must be aligned for 32-bit access and laid out as in QV_MultiMeterRecord: two words of
// levels, then the divisions. The const is cast away because atomic_ref is made here over a plain
// uint32_t; the record is only loaded, not written.
RecordCopy loadRecord(const void* address) {
    auto* words = static_cast<uint32_t*>(const_cast<void*>(address));
    RecordCopy copy{};
    copy.words[0] = std::atomic_ref<uint32_t>(words[0]).load(std::memory_order_relaxed);
    copy.words[1] = std::atomic_ref<uint32_t>(words[1]).load(std::memory_order_relaxed);
    copy.divisions = int32_t(std::atomic_ref<uint32_t>(words[2]).load(std::memory_order_relaxed));
    return copy;
}
}  // namespace

QV_ViewControl* QV_View_Meter::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Meter(host, bounds);
}

QV_View_Meter::QV_View_Meter(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Meter");
    initControl(0, 3, kMeterPorts, 0, nullptr, 10, kMeterColours, 3, kMeterGraphics, true);
}

// Takes the range from the value port alone; the record ports carry no range that the meter uses.
bool QV_View_Meter::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (param && port == kValuePort) {
        min = param->minValue;
        max = param->maxValue;
        defaultValue = param->defaultValue;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// Stores and redraws without comparing, which is why pollValue calls it just for changes that must
// be seen.
void QV_View_Meter::setParameterValue(int port, const void* arriving) {
    if (port == kValuePort && arriving) {
        std::memcpy(&value, arriving, sizeof value);
        redraw();
    }
    QV_ViewControl::setParameterValue(port, arriving);
}

// --- Polling.

bool QV_View_Meter::pollRecord(int port) {
    // An unconnected port or a hidden meter returns true, so the tick goes on to the next source,
    // and the countdown stays as it is.
    if (!getParamInfo(port) || !isVisible(true)) return true;
    // The test comes before the decrement: a countdown of 4 skips four calls, and the fifth reads
    // the record.
    if (pollCountdown-- > 0) return true;
    const void* address = QV_ViewControl::getParameterValue(port);
    if (!address) {
        if (port == kMultiMeterPort)
            QV_STD::printMessage("QV_MultiMeterRecord* mr = (QV_MultiMeterRecord*) is NULL");
        else
            QV_STD::printMessage("QV_MultiMeterRecord* sr = (QV_MultiMeterRecord*) is NULL");
        return false;
    }
    const RecordCopy copy = loadRecord(address);
    // Divisions are compared for the multi-meter port alone, since the surround cells are drawn on
    // a fixed scale of 15.
    if (port == kMultiMeterPort && copy.divisions != divisions) {
        divisions = copy.divisions;
        pollCountdown = 0;
        redraw();
    }
    if (std::memcmp(levels, copy.words, sizeof levels) == 0) {
        // An unchanged record is left alone for a few calls, while a changing one is read again at
        // the next.
        pollCountdown = kSkippedPolls;
    } else {
        std::memcpy(levels, copy.words, sizeof levels);
        pollCountdown = 0;
        redraw();
    }
    return true;
}

// Sends the current values of the parameter's module out again. ParamID minus moduleParamIndex is
// the module's first parameter, so ParamID 42 with index 2 starts at 40. The walk ends at the
// first parameter of another module and therefore needs a module's parameters to be numbered in
// one run.
void QV_View_Meter::refreshModule(const QV_ParameterInfo& parameter) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const int32_t count = engine->getNumParameters();
    for (int32_t i = parameter.ParamID - parameter.moduleParamIndex; i >= 0 && i < count; ++i) {
        const QV_ParameterInfo* p = engine->getParameterInfo(i);
        if (!p || p->moduleID != parameter.moduleID) break;
        // Parameters of style 3 or with one of these flags are passed over without ending the
        // walk.
        if (p->style == 3 || (p->flags & (0x100u | 0x400u | 0x10000000u)) != 0) continue;
        const float v = engine->getParameterValueFloat(i, false);
        engine->extern_setParameter(i, &v, false);
    }
}

void QV_View_Meter::pollValue() {
    const QV_ParameterInfo* parameter = getParamInfo(kValuePort);
    if (!parameter || !isVisible(true)) return;
    const void* address = QV_ViewControl::getParameterValue(kValuePort);
    if (!address) return;
    float v;
    std::memcpy(&v, address, sizeof v);
    if (runningLight) {
        if (v == value) return;
        // The lamp's window is [runningStep, runningStep + runningRange), as drawing has it.
        const bool wasIn = inLamp(value);
        if (inLamp(v)) {
            // With a window of 0.25 to 0.5, going from 0.3 to 0.4 is stored silently unless
            // dimming changes the brightness. Going from 0.4 to 0.5 leaves the window and redraws.
            if (dimming || !wasIn) {
                setParameterValue(kValuePort, &v);
            } else {
                value = v;
            }
        } else if (wasIn) {
            setParameterValue(kValuePort, &v);
        } else {
            value = v;
        }
        // A running light ends here, so it does not reach the module update or the frame test.
        return;
    }
    if (moduleUpdate && v != value) {
        value = v;
        refreshModule(*parameter);
    }
    // Only a graphic of several frames decides by its frame; a single picture would freeze the bar and handle.
    const auto* frames = dynamic_cast<const QV_MultiFrameGraphic*>(getGraphic(kValueGraphic));
    if (frames && frames->getFrameCount() > 1) {
        const float n = float(frames->getFrameCount());
        // Compares the frames that the old and new values round to. With 11 frames, 0.52 and 0.54
        // both give frame 5 and nothing is stored, so the next value is still measured against
        // 0.52; 0.56 gives frame 6 and redraws.
        if (std::trunc((n - 1.0f) * value + 0.5f) == std::trunc((n - 1.0f) * v + 0.5f)) return;
        value = v;
        redraw();
    } else if (std::fabs(v - value) > 0.01f) {
        value = v;
        redraw();
    }
}

void QV_View_Meter::timer() {
    if (!pollRecord(kMultiMeterPort)) return;
    if (!pollRecord(kSurroundPort)) return;
    pollValue();
}

// --- Drawing.

void QV_View_Meter::draw(QV_Context* context) {
    if (!context) return;
    // Limits the stored value itself, so later polls compare with the limited one.
    value = value < min ? min : (value > max ? max : value);
    const QV_Rect& b = bounds_;
    if (QV_Graphic* g = getGraphic(kBackgroundGraphic)) g->paintInRect(context, &b, 1.0f);
    QV_SliderPainting::paintBackdrop(context, b, getColour(kBackgroundColour), getColour(kBorderColour));
    QV_Graphic* frames = getGraphic(kValueGraphic);
    const float range = max - min;
    bool valueDone = !getParamInfo(kValuePort) || range == 0.0f;
    if (!valueDone) {
        const float p = std::fmin(1.0f, (value - min) / range);
        float brightness = 1.0f;
        // With a graphic, the lamp is that graphic painted at 1 or 0, and neither bar nor handle
        // follows.
        if (frames && runningLight) {
            frames->paintInRect(context, &b, inLamp(value) ? 1.0f : 0.0f);
            valueDone = true;
        } else if (frames) {
            frames->paintInRect(context, &b, p);
        } else if (runningLight) {
            // Without a graphic, a lamp outside its window draws nothing. Inside it, dimming fades
            // from full brightness: a step and range of 0.25 with value 0.375 give 0.5. inLamp can
            // be true only for a range above zero, so the division is sound.
            if (!inLamp(value)) valueDone = true;
            else if (dimming) brightness = 1.0f - (value - runningStep) / runningRange;
        }
        if (!valueDone) {
            const QV_Rect R{b.x + 1.0f, b.y + 1.0f, b.w - 2.0f, b.h - 2.0f};
            if (QV_Colour* c = getColour(kValueColour)) {
                if (runningLight) {
                    const std::array<float, 4> rgba = c->getRGBA();
                    // Brightness scales the alpha alone, and the colour keeps its hue.
                    context->setColour(rgba[0], rgba[1], rgba[2], rgba[3] * brightness);
                    context->fillRect(R);
                } else {
                    context->setColour(c);
                    QV_SliderPainting::fillBarFromZero(context, R, min, range, value, vertical);
                }
            }
            QV_Graphic* handle = getGraphic(kHandleGraphic);
            if (QV_SliderPainting::hasSize(handle)) {
                const QV_Rect h = QV_SliderPainting::handleRect(*handle, b, p, vertical);
                handle->paintInRect(context, &h, p);
            }
        }
    }
    if (getParamInfo(kMultiMeterPort)) {
        float scale = 0.0f;
        if (divisions == 0) {
            QV_STD::printMessage("div not set - %d", divisions);
            // Level 254, the highest below kNoMarker, then lands exactly at the far end.
            scale = 1.0f / 254.0f;
        } else {
            scale = 1.0f / float(divisions);
        }
        for (int k = 0; k < 8; ++k) {
            if (levels[k] == kNoMarker) continue;
            const float f = float(levels[k]) * scale;
            // Marker 0 shares the value's colour slot, and marker 7 uses slot 9, the last one.
            if (QV_Colour* c = getColour(k + 2)) context->setColour(c);
            // The travel is one pixel short of the bounds so that the marker fits at both ends:
            // with b.h = 101, f = 0.25 puts it 75 below the top.
            context->fillRect(vertical ? QV_Rect{b.x, b.y + (1.0f - f) * (b.h - 1.0f), b.w, 1.0f}
                                       : QV_Rect{b.x + f * (b.w - 1.0f), b.y, 1.0f, b.h});
        }
    }
    if (getParamInfo(kSurroundPort) && frames) {
        // Rounds up to whole pixels so that eight cells leave no strip on the right: a width of
        // 100 gives cells of 13.
        const float cw = std::trunc((b.w + 7.0f) * 0.125f);
        const float ch = std::trunc(b.h * 0.5f);
        for (int i = 0; i < 8; ++i) {
            const QV_Rect upper{b.x + float(i) * cw, b.y, cw, ch};
            const QV_Rect lower{b.x + float(i) * cw, b.y + ch, cw, ch};
            // The high four bits feed the upper cell and the low four the lower: 0xF3 paints 1.0
            // above and 0.2 below.
            frames->paintInRect(context, &upper, float(levels[i] >> 4) / 15.0f);
            frames->paintInRect(context, &lower, float(levels[i] & 15) / 15.0f);
        }
    }
}

// --- Style, script lines and menus.

bool* QV_View_Meter::flagOfItem(int index) {
    switch (index) {
        case 1: return &vertical;
        case 2: return &moduleUpdate;
        case 3: return &dimming;
        case 4: return &runningLight;
        default: return nullptr;
    }
}

bool QV_View_Meter::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    if (!menus) return false;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    for (int i = 1; i <= 4; ++i)
        menus->addMenuItem(0, (i << 16) | kEditCode, kMeterItems[i - 1], 0,
                           QV_IMenuBuilder::kCheckable | (*flagOfItem(i) ? QV_IMenuBuilder::kChecked : 0), nullptr);
    if (open) menus->showMenu();
    return true;
}

bool QV_View_Meter::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kEditCode) {
        // An unknown item number toggles nothing, yet the command still counts as handled.
        if (bool* flag = flagOfItem(int(uint32_t(item->id) >> 16))) {
            *flag = !*flag;
            redraw();
        }
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// Copies direction and dimming to another meter. For a running light it also connects the same
// parameter and gives the copy the window that follows this one, so copying from meter to meter
// builds a chain: with a range of 0.25 the steps run 0, 0.25, 0.5. Module update is not passed on.
void QV_View_Meter::copyStyleTo(QV_ViewControl* other) {
    auto* meter = dynamic_cast<QV_View_Meter*>(other);
    if (!meter) return;
    meter->vertical = vertical;
    meter->dimming = dimming;
    if (!runningLight) return;
    meter->connectParameterPort(kValuePort, getParamInfo(kValuePort));
    meter->runningLight = true;
    meter->runningStep = runningStep + runningRange;
    meter->runningRange = runningRange;
}

void QV_View_Meter::outputControl(FILE* file) {
    QV_ViewControl::outputControl(file);
    if (!file) return;
    const char* name = getName();
    std::fprintf(file, "\nPROPERTY control='%s' name='direction' id='0' value='%s'", name,
                 vertical ? "vertical" : "horizontal");
    // The flags are written only when set, because setProperty turns a flag on at the sight of its
    // name, whatever the value says.
    if (moduleUpdate) std::fprintf(file, "\nPROPERTY control='%s' name='ModuleUpdate' id='0' value='Yes'", name);
    if (dimming) std::fprintf(file, "\nPROPERTY control='%s' name='Dimming' id='0' value='Yes'", name);
    if (runningLight) {
        std::fprintf(file, "\nPROPERTY control='%s' name='RunningLight' id='0' value='Yes'", name);
        // Two decimals are kept, so a step of 0.333 is read back as 0.33.
        std::fprintf(file, "\nPROPERTY control='%s' name='runningStep' id='0' value='%.2f'", name,
                     double(runningStep));
        std::fprintf(file, "\nPROPERTY control='%s' name='runningRange' id='0' value='%.2f'", name,
                     double(runningRange));
    }
}

void QV_View_Meter::setProperty(const char* name, int32_t id, const char* text) {
    if (name) {
        // A missing text counts as horizontal.
        if (std::strcmp(name, "direction") == 0) vertical = text && std::strcmp(text, "vertical") == 0;
        // The mere presence of these lines sets their flags.
        if (std::strcmp(name, "ModuleUpdate") == 0) moduleUpdate = true;
        if (std::strcmp(name, "Dimming") == 0) dimming = true;
        if (std::strcmp(name, "RunningLight") == 0) runningLight = true;
        if (std::strcmp(name, "runningStep") == 0 && text) QV_STD::SScanfText(text, "%f", &runningStep);
        if (std::strcmp(name, "runningRange") == 0 && text) QV_STD::SScanfText(text, "%f", &runningRange);
    }
    QV_ViewControl::setProperty(name, id, text);
}
