/*
 * Turns messages, parameter ports and timer ticks into the state that the display's draw paints.
 * Setup comes in two steps: create builds the control with its reset actions, and setVisible later
 * connects the ports that are still open. From then on receiveMessage stores what to show, while
 * timer counts down infoTicks and presetQuiet, polls the version port and follows a running
 * progress. The menus and properties edit infoTypeMask, which decides the record numbers
 * receiveMessage accepts. Code that changes something visible sets the field first and then calls
 * redraw.
 */
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QV_Files/Clipboard/QV_StringProvider.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kInfoDisplayStyles[] = {QV_ParamStyle::k_integer};
// The first number of each entry equals a value of the Port enum in the header, which
// readPortInteger, setVisible and connectParameterPort use to address the port.
const QV_PortDescriptor kInfoDisplayPorts[] = {{0, "integer", 1, kInfoDisplayStyles},
                                               {1, "MIDILearnMode", 1, kInfoDisplayStyles},
                                               {2, "MIDILearnType", 1, kInfoDisplayStyles},
                                               {3, "Display PAGES", 1, kInfoDisplayStyles}};
// The order lines up with InfoSlot in the drawing code, which hands these positions to getColour.
// Moving a name here without moving its enum value would paint with the wrong colour.
const QV_ViewControl::SlotName kInfoDisplayColours[] = {"Background", "Border", "Text", "Progress Bar",
                                                        "Progress Text"};
const QV_ViewControl::SlotName kInfoDisplayGraphics[] = {"Background"};
// Edit-menu entries (item << 16 | 5).
constexpr int kParameterInfoItem = (1 << 16) | 5;
constexpr int kEditInfoItem = (2 << 16) | 5;
constexpr int kChannelInfoItem = (3 << 16) | 5;
// 31 characters and a terminating zero fill a 32-byte cell, the size of NameCell.
constexpr size_t kModeNameLimit = 31;

// Button action that resets the plug-in through the display, with or without a question first. It
// keeps a plain pointer, so it must not be performed once the display is gone.
class InitPluginStateAction : public View_ButtonAction {
public:
    InitPluginStateAction(QV_View_InfoDisplay* display, const char* name, bool confirm)
        : View_ButtonAction(display, name), display_(display), confirm_(confirm) {}
    void perform() override {
        if (confirm_) {
            const std::optional<int> answer = showAlert(display_->getHost(),
                                                        {"Load Init Preset?"},
                                                        {"Beware, current setting will be lost!"},
                                                        QV_Alerts::kButtonsOK, QV_Alerts::kStyleDefault);
            // An alert that yields no answer counts as a refusal: without an explicit OK the
            // current setting stays.
            if (!answer || *answer != QV_Alerts::kOK) return;
        }
        display_->initPluginState();
    }

private:
    QV_View_InfoDisplay* display_;
    bool confirm_;
};

std::string cutModeName(std::string text) {
    if (text.size() > kModeNameLimit) text.resize(kModeNameLimit);
    return text;
}
}  // namespace

// Starts with the whole first text as the candidate and shortens it against each further text, so
// "Osc 1", "Osc 2" and "Osc Mix" give "Osc ". The comparison is by bytes and case matters. The
// result is a copy and stays valid after the viewed texts are gone.
std::string QV_commonPrefix(const std::vector<std::string_view>& texts) {
    if (texts.empty()) return {};
    size_t length = texts.front().size();
    for (size_t i = 1; i < texts.size(); ++i) {
        size_t same = 0;
        // The bound is the smaller of the prefix so far and this text's length, so neither text is
        // read past its end and the prefix can't grow again. An empty text makes it 0.
        const size_t limit = std::min(length, texts[i].size());
        while (same < limit && texts[i][same] == texts.front()[same]) ++same;
        length = same;
    }
    return std::string(texts.front().substr(0, length));
}

// The parameter display's type name, its local value for typed entry (the value it keeps for port 0 only) and its
// part in MIDI learn live beside the prefix helper the display's target menu shares with the info display.
const char* QV_View_Display::getTypeName() const { return "Display"; }

// The caller gets the address of the member itself, so it is valid only as long as the display
// lives and a write through it changes the displayed value.
void* QV_View_Display::getLocalValue(int port) { return port == kIntegerPort ? &value : nullptr; }

bool QV_View_Display::isMidiLearnable() const { return true; }

// Both actions end in initPluginState; the second one asks first. They are added here and not in
// the constructor, so a display built directly with new doesn't offer them.
QV_ViewControl* QV_View_InfoDisplay::create(QV_ControlHost* host, const QV_Rect& bounds) {
    auto* display = new QV_View_InfoDisplay(host, bounds);
    display->addAction(std::make_unique<InitPluginStateAction>(display, "init plugin state", false));
    display->addAction(std::make_unique<InitPluginStateAction>(display, "init plugin state confirm", true));
    return display;
}

QV_View_InfoDisplay::QV_View_InfoDisplay(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    setNumberedName("InfoDisplay");
    // The counts 4, 5 and 1 are the lengths of the port, colour and graphic tables above and must
    // change together with them.
    initControl(kFlagDisplayChain, 4, kInfoDisplayPorts, 0, nullptr, 5, kInfoDisplayColours, 1, kInfoDisplayGraphics,
                true);
    // title has room for 32 bytes. The drawing code shows it in place of a preset name while no
    // real one is set.
    QV_STD::strcpy32(title, controlHost().pluginTitle());
}

QV_View_InfoDisplay::~QV_View_InfoDisplay() = default;

// receiveMessage uses this for info records and preset names, so that further displays in the
// chain follow too. Hover texts and progress are not forwarded this way. The end of the chain is a
// null next control.
void QV_View_InfoDisplay::passOn(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (QV_ViewControl* next = getNextInDisplayChain()) next->receiveMessage(sender, type, argument, data);
}

// The port's value is read as the bytes of a float; memcpy copies them without assuming the
// pointer's type or alignment. A missing value gives 0, and the conversion drops the fraction, so
// 2.9 becomes 2.
int32_t QV_View_InfoDisplay::readPortInteger(int port) {
    const void* value = QV_ViewControl::getParameterValue(port);
    float number = 0.0f;
    if (value) std::memcpy(&number, value, sizeof number);
    return int32_t(number);
}

// Stores what the message brings and asks for a redraw; nothing is painted here. The cases that
// return have dealt with the message completely, while those that break still hand it to the base
// class.
void QV_View_InfoDisplay::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        // The argument is the record's number and also its bit in infoTypeMask: record 1 needs bit
        // value 2, the "edit info" entry. The default mask 0xFFFF admits records 0 to 15. The
        // range test comes before the shift because shifting a 32-bit value by 32 or more, or by a
        // negative count, is undefined.
        case QV_ControlMessage::kInfoRecord:
            // The quiet ticks after a preset message keep out the records its own value changes post, not what the
            // user's pointer shows.
            if ((argument == 1 || presetQuiet == 0 || controlHost().isInfoRecordUnderPointer(argument)) &&
                argument >= 0 && argument < 32 && (infoTypeMask >> argument & 1) != 0) {
                shownRecord = argument;
                infoTicks = kInfoTicks;
                redraw();
            }
            // Forwarded even when this display turned the record down, since the next one has its
            // own mask and quiet time.
            passOn(sender, type, argument, data);
            return;
        // While hoverTitle is not empty, the drawing code prefers it to both preset name and
        // record, so a message with null data is needed to bring those back.
        case QV_ControlMessage::kInfoText:
            if (auto* texts = static_cast<QV_StringProvider*>(data)) {
                hoverTitle = texts->getInfoString();
                hoverSubtitle = texts->getInfo2String();
            } else {
                hoverTitle.clear();
                hoverSubtitle.clear();
            }
            redraw();
            return;
        case QV_ControlMessage::kProgress:
            // The data points to a shared_ptr, which is copied: the display then co-owns the
            // progress and can poll it after the sender has let go. Null data removes the progress
            // at once, without the hold time.
            progress = data ? *static_cast<std::shared_ptr<QV_DisplayInfo::Progress>*>(data) : nullptr;
            progressDone = false;
            redraw();
            return;
        case QV_Message_PresetName: {
            const std::string name = data ? static_cast<const char*>(data) : "";
            // The flag is only raised here; drawPresetName lowers it after measuring the new name.
            // The same name sent twice causes no second measurement.
            if (name != presetName) presetNameChanged = true;
            presetName = name;
            // Ends a record still on show, so the new name appears at once instead of after the
            // rest of its ticks.
            infoTicks = 0;
            redraw();
            passOn(sender, type, argument, data);
            // A preset may bring another engine version, so the port is read now and not at the
            // next poll, which can be 51 ticks away.
            if (getParamInfo(kVersionPort) && isVisible(true)) versionValue = readPortInteger(kVersionPort);
            presetQuiet = kPresetQuietTicks;
            return;
        }
        case QV_Message_PresetChanged: presetQuiet = kPresetQuietTicks; break;
        default: break;
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

// Copies the names the display needs out of the parameter before the base class makes the
// connection. Each list is cleared first, so connecting a port again replaces its names and
// doesn't append them twice.
bool QV_View_InfoDisplay::connectParameterPort(int port, QV_ParameterInfo* param) {
    // The controller kinds of port 2 are named by the shared table; only the learn modes keep their own names.
    if (param && port == kMidiLearnModePort && param->style == QV_ParamStyle::k_integer) {
        midiLearnModeNames.clear();
        if (char* names = controlHost().createValueNameList(param)) {
            // The names lie in consecutive 32-byte cells, and a cell that starts with a zero byte
            // ends the list. They are copied into strings because the block is freed right after
            // the loop.
            for (const char* name = names; *name; name += 32) midiLearnModeNames.emplace_back(name);
            QV_MemoryRecord::free(names, __FILE__, __LINE__);
        }
    }
    // Builds one menu name per version and marks the highest as native: a range of 0 to 2 with the
    // value texts "A", "B" and "C" gives "A mode", "B mode" and "C mode (native)". Without an
    // engine the list stays empty.
    if (param && port == kVersionPort) {
        versionModeNames.clear();
        if (param->style == QV_ParamStyle::k_integer) {
            versionMax = int32_t(param->maxValue);
            QV_View_Interface* engine = controlHost().getViewInterface();
            for (int v = int(param->minValue); engine && v <= int(param->maxValue); ++v) {
                const std::string text =
                    engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromFloat(float(v)), 0).getValue();
                // snprintf cuts at 63 characters and always terminates the text; cutModeName then
                // shortens it to the 31 allowed.
                char entry[64];
                std::snprintf(entry, sizeof entry, v == int(param->maxValue) ? "%s mode (native)" : "%s mode",
                              text.c_str());
                versionModeNames.push_back(cutModeName(entry));
            }
        }
    }
    return QV_FontControl::connectParameterPort(port, param);
}

// Showing the display is also the moment its ports get connected. Ports that already have a
// parameter are skipped, so repeated calls are cheap, and a version, learn mode or pages parameter
// that wasn't found is looked up again at the next showing. The base class's result is returned in
// all cases.
bool QV_View_InfoDisplay::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool result = QV_FontControl::setVisible(visible, layerMask, withSiblings);
    if (!visible) return result;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return result;
    auto bind = [&](int port, const char* name) {
        if (QV_ParameterInfo* parameter = engine->findParameter("PCore", name)) connectParameterPort(port, parameter);
    };
    const char* versionModule = controlHost().versionModule();
    // An empty module name means there is no version parameter to look for.
    if (!getParamInfo(kVersionPort) && versionModule[0]) {
        if (QV_ParameterInfo* version = engine->findParameter(versionModule, "Vers")) {
            connectParameterPort(kVersionPort, version);
            QV_STD::printMessage("Version Info is up!");
        }
    }
    if (!getParamInfo(kMidiLearnModePort)) {
        bind(kMidiLearnModePort, "MidiL");
        bind(kMidiLearnTypePort, "MidiT");
    }
    if (!getParamInfo(kPagesPort)) bind(kPagesPort, "PagesOn");
    return result;
}

// Runs from timer and relies on progress being set. It copies the source's state into the fields
// draw reads, then handles the end of the operation.
void QV_View_InfoDisplay::pollProgress() {
    const std::string message = progress->getMessage();
    progressSteps = progress->getTotal();
    progressStep = progress->getCurrent();
    // The source counts in percent already.
    const float percent = std::round(progress->getFraction());
    // Percentages are rounded to whole numbers, so 41.6 followed by 42.3 stays at 42 and causes no
    // redraw.
    if (message != progressText || std::fabs(percent - progressPercent) > 0.1f) {
        progressText = message;
        progressPercent = percent;
        redraw();
    }
    if (!progress->isFinished()) return;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    // The first poll that finds the operation finished only notes the time. A later poll removes
    // the display once kProgressHoldSeconds have passed: finished at second 10, it goes at the
    // first poll from second 16 on. This keeps the final state readable.
    if (!progressDone) {
        progressDone = true;
        progressDoneSince = now;
    } else if (now - progressDoneSince >= std::chrono::seconds(kProgressHoldSeconds)) {
        progress.reset();
        progressDone = false;
        redraw();
    }
}

// Each call is one tick, the unit of all the countdowns here. presetQuiet is lowered first, and a
// finished record countdown redraws once, on the step from 1 to 0.
void QV_View_InfoDisplay::timer() {
    if (presetQuiet > 0) --presetQuiet;
    // A record the pointer's hover or gesture posted stays while the pointer rests on its control; its while on
    // show runs from when the pointer leaves.
    if (infoTicks > 0 && !controlHost().isInfoRecordUnderPointer(shownRecord) && --infoTicks == 0) redraw();
    // Starting from 50, the counter lets fifty ticks pass and polls on the 51st. It begins at 0,
    // so the first tick polls already. A hidden display skips the read but still restarts the
    // count.
    if (versionPoll-- < 1) {
        if (getParamInfo(kVersionPort) && isVisible(true)) {
            const int32_t value = readPortInteger(kVersionPort);
            if (value != versionValue) {
                versionValue = value;
                redraw();
            }
        }
        versionPoll = kVersionPollTicks;
    }
    if (progress) pollProgress();
}

// Moving onto the display dismisses a shown record, so the preset name is visible again where a
// click opens the preset menu.
bool QV_View_InfoDisplay::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if (infoTicks != 0) {
        infoTicks = 0;
        redraw();
    }
    return true;
}

bool QV_View_InfoDisplay::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)dy;
    (void)modifiers;
    (void)phase;
    return false;
}

// With channel info on and outside edit mode, the area that reacts reaches 12 units below the
// bounds: a display at y 100 with height 40 is hit down to 152. In all other cases the base class
// decides.
QV_ViewControl* QV_View_InfoDisplay::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    if (!controlHost().getEditMode() && isVisible(true) && channelInfo && point.x >= bounds_.x &&
        point.x <= bounds_.x + bounds_.w && point.y >= bounds_.y && point.y <= bounds_.y + bounds_.h + 12.0f)
        return this;
    return QV_FontControl::getControlInPoint(point, relative, best);
}

void QV_View_InfoDisplay::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    if (std::strcmp(name, "infodisplaytype") == 0) {
        unsigned mask = 0;
        // The mask is hexadecimal, as outputProperties writes it: "3" admits records 0 and 1. Text
        // that doesn't parse leaves the mask as it was.
        if (std::sscanf(value, "%X", &mask) == 1) infoTypeMask = int32_t(mask);
    } else if (std::strcmp(name, "channel") == 0) {
        channelInfo = true;
    }
}

void QV_View_InfoDisplay::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (!file) return;
    std::fprintf(file, "\nPROPERTY control='%s' name='infodisplaytype' id='0' value='%X'", getName(),
                 unsigned(infoTypeMask));
    // Written only when set; a missing line stands for the default, off.
    if (channelInfo) std::fprintf(file, "\nPROPERTY control='%s' name='channel' id='0' value='YES'", getName());
}

// The entries go behind those of the base class, so out needs room for five more. Each holds the
// address of a member and must not be used after the display is gone.
int QV_View_InfoDisplay::getAttributeNames(QV_View_Property* out) {
    int count = QV_FontControl::getAttributeNames(out);
    out[count++] = QV_View_Property::floatValue("bigFontScale", &bigFontScale, 1.0f, 5.0f, 3.0f, 0.1f);
    out[count++] = QV_View_Property::floatValue("topOffset", &topOffset, -1.0f, 1.0f, 0.05f, 0.01f);
    out[count++] = QV_View_Property::floatValue("bottomOffset", &bottomOffset, -1.0f, 1.0f, 0.52f, 0.01f);
    out[count++] = QV_View_Property::floatValue("bigOffset", &bigOffset, -1.0f, 1.0f, -0.1f, 0.01f);
    out[count++] = QV_View_Property::yesNo("Display Middle Guide", &middleGuide, false);
    return count;
}

bool QV_View_InfoDisplay::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // Passing false lets the base class add its entries without opening the menu; it is opened
    // once at the end, when the entries below are in it.
    QV_FontControl::performEditMenu(point, false);
    auto checked = QV_ControlHost::checkableFlags;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kParameterInfoItem, "parameter info", 0, checked((infoTypeMask & 1) != 0), nullptr);
    menus->addMenuItem(0, kEditInfoItem, "edit info", 0, checked((infoTypeMask & 2) != 0), nullptr);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kChannelInfoItem, "channel info", 0, checked(channelInfo), nullptr);
    return open ? menus->showMenu() : true;
}

// Offers the same three switches as performEditMenu, but each entry carries its own action instead
// of an id. The actions capture this, so the menu must not outlive the display. The check marks
// show the state at the time the menu is built.
void QV_View_InfoDisplay::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_FontControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    menu->addSeparator();
    menu->addAction(std::string("parameter info"), true, [this] { infoTypeMask ^= 1; })->setChecked((infoTypeMask & 1) != 0);
    menu->addAction(std::string("edit info"), true, [this] { infoTypeMask ^= 2; })->setChecked((infoTypeMask & 2) != 0);
    menu->addSeparator();
    menu->addAction(std::string("channel info"), true, [this] { channelInfo = !channelInfo; })->setChecked(channelInfo);
}

// Carries out the entries performEditMenu added, recognised by the same ids. XOR flips a single
// bit: 0xFFFF becomes 0xFFFE when "parameter info" is switched off, and the other records keep
// their setting.
bool QV_View_InfoDisplay::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (chosen && kind == kEditMenuKind && item) {
        switch (item->id) {
            case kParameterInfoItem: infoTypeMask ^= 1; return true;
            case kEditInfoItem: infoTypeMask ^= 2; return true;
            case kChannelInfoItem: channelInfo = !channelInfo; return true;
            default: break;
        }
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}
