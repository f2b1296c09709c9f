/*
 * Copies the engine's meter values and held-key bits into the control and sends mouse-played notes
 * back as a key followed by a velocity. timer() drives the first path through refreshFromEngine(),
 * which compares before it stores, so an unchanged keyboard is not redrawn. The second path is
 * sendNote(), called from the subclasses' mouse handlers, with releaseInternalNote() ending the
 * previous note from the stored internal key and velocity. The subclasses share this state and the
 * key arithmetic, and work out the key sizes themselves.
 */
#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"

#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_ControlMessage.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_KeyboardKeys {

// Splits the keys into whole octaves of 7 whites and 5 blacks and looks the rest up in the tables.
// For 61 keys, 5 octaves and a rest of 1 give 35 + 1 = 36 whites and 25 + 0 = 25 blacks. A
// negative count is taken as none.
Counts countKeys(int keyCount) {
    static constexpr int kWhitesOfRest[13] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
    static constexpr int kBlacksOfRest[13] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5};
    if (keyCount < 0) keyCount = 0;
    const int octaves = keyCount >= 12 ? std::min(keyCount / 12, 12) : 0;
    // More than 12 octaves leaves a rest above 12, which the tables end at.
    const int rest = std::min(keyCount - 12 * octaves, 12);
    return {7 * octaves + kWhitesOfRest[rest], 5 * octaves + kBlacksOfRest[rest], octaves};
}

int whiteIndexOf(int semitone) {
    static constexpr int kIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    return semitone >= 0 && semitone < 12 ? kIndex[semitone] : -1;
}

// The lowest bit of the first byte is note 0. Note 60 is bit 4 of byte 7, as 60 / 8 = 7 and 60 % 8
// = 4.
bool isHeld(const uint8_t* bytes, int note) {
    if (note < 0 || note >= kNoteCount) return false;
    return (bytes[note / 8] & (1u << (note % 8))) != 0;
}

}  // namespace QV_KeyboardKeys

namespace {
constexpr int32_t kKeyboardMeterStyles[] = {QV_ParamStyle::k_meter};
constexpr int32_t kKeyboardPlainStyles[] = {QV_ParamStyle::k_integer};
constexpr int32_t kKeyboardBlockStyles[] = {QV_ParamStyle::k_meterBlock};
constexpr int kKeyboardVerticalItem = 0x10005;
}  // namespace

const QV_PortDescriptor QV_KeyboardControl::kPorts[7] = {
    {0, "KeyMeter", 1, kKeyboardMeterStyles},         {1, "VelMeter", 1, kKeyboardMeterStyles},
    {2, "InternalKey", 1, kKeyboardPlainStyles},      {3, "InternalVel", 1, kKeyboardPlainStyles},
    {4, "KeyPressed", 1, kKeyboardBlockStyles},       {5, "QuantizeBits", 1, kKeyboardPlainStyles},
    {6, "ParameterMode", 1, kKeyboardPlainStyles},
};

const QV_ViewControl::SlotName QV_KeyboardControl::kGraphics[16] = {
    "KeyboardBackground", "KeyboardValue", "KeyboardHandle", "key_wp", "key_cp",  "key_csp", "key_dp",  "key_dsp",
    "key_ep",             "key_fp",        "key_fsp",        "key_gp", "key_gsp", "key_ap",  "key_asp", "key_hp",
};

QV_KeyboardControl::QV_KeyboardControl(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}

void QV_KeyboardControl::setParameterValue(int port, const void* value) {
    if (value && port >= kKeyMeter && port <= kInternalVel) {
        float number = 0.0f;
        std::memcpy(&number, value, sizeof number);
        float* const stored[] = {&keyMeter_, &velocityMeter_, &internalKey_, &internalVelocity_};
        *stored[port] = number;
    }
    QV_ViewControl::setParameterValue(port, value);
}

void* QV_KeyboardControl::getParameterValue(int port) {
    (void)port;
    // Answers the internal key whatever the port, so code that needs another port's value has to
    // call QV_ViewControl::getParameterValue by its full name.
    return &internalKey_;
}

bool QV_KeyboardControl::isBound(int port) {
    const QV_ParameterPort* record = portAt(port);
    return record && record->parameter;
}

bool QV_KeyboardControl::refreshFromEngine() {
    bool changed = false;
    float* const meters[] = {&keyMeter_, &velocityMeter_};
    for (int port = kKeyMeter; port <= kVelMeter; ++port) {
        // The keyboard's own getParameterValue answers the internal key; the meters are read from the engine.
        const void* current = isBound(port) ? QV_ViewControl::getParameterValue(port) : nullptr;
        if (!current) continue;
        float value = 0.0f;
        std::memcpy(&value, current, sizeof value);
        if (value != *meters[port]) {
            *meters[port] = value;
            changed = true;
        }
    }
    if (isBound(kKeyPressed)) {
        if (const auto* bytes = static_cast<const uint8_t*>(QV_ViewControl::getParameterValue(kKeyPressed))) {
            // The engine writes the bytes while the editor reads them.
            for (int i = 0; i < QV_KeyboardKeys::kPressedBytes; ++i) {
                // A relaxed load reads each byte whole but orders nothing between bytes, so a
                // chord arriving midway may show in part now and in full at the next refresh.
                const uint8_t byte = __atomic_load_n(bytes + i, __ATOMIC_RELAXED);
                if (byte != pressedKeys_[i]) {
                    pressedKeys_[i] = byte;
                    changed = true;
                }
            }
        }
    }
    return changed;
}

void QV_KeyboardControl::timer() {
    // A hidden keyboard lets its copies go stale; the first visible tick compares them with the
    // engine's values and catches up.
    if (!isVisible(false)) return;
    if (refreshFromEngine()) redraw();
}

void QV_KeyboardControl::sendNote(float note, float velocity) {
    // The key goes first because a velocity is understood as belonging to the key already in
    // place: QV_View_KeyboardV2::setParameterValue files an internal velocity under internalKey_.
    ParameterValueSet(kInternalKey, &note);
    ParameterValueSet(kInternalVel, &velocity);
}

void QV_KeyboardControl::releaseInternalNote() {
    // A velocity of 0.5 or less counts as no note sounding. The stored velocity is cleared before
    // the send, so a second call in a row does nothing.
    if (internalVelocity_ <= 0.5f) return;
    internalVelocity_ = 0.0f;
    sendNote(internalKey_, 0.0f);
}

bool QV_KeyboardControl::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // Called with false so that showing the menu is left to the last line, when the entries below
    // are in it too.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kKeyboardVerticalItem, "vertical", 0, QV_IMenuBuilder::kCheckable, nullptr);
    addKeyboardEditItems(menus);
    return open ? menus->showMenu() : true;
}

bool QV_KeyboardControl::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (kind == kEditMenuKind && item && item->id == kKeyboardVerticalItem) return true;
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_KeyboardControl::setProperty(const char* name, int32_t id, const char* value) {
    if (name && std::strcmp(name, "direction") == 0) return;
    QV_ViewControl::setProperty(name, id, value);
}

void QV_KeyboardControl::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kGraphicChanged) picture_.invalidate();
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}
