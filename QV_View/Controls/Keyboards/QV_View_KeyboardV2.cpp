/*
 * Plays notes from clicks and drags, and edits a 12-bit mask of semitones when a quantize port is
 * connected. Which ports are bound decides between a whole-control quantize octave and a playing
 * keyboard, so the geometry is worked out again on each connection as well as on size and property
 * changes. noteAt() and velocityAt() turn a point into a note using that geometry, and playNote()
 * sends it under the rules of the parameter mode. Mask changes from clicks and from the scale menu
 * all leave through sendQuantizeBits().
 */
#include "QV_View/Controls/Keyboards/QV_View_KeyboardV2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Keyboards/QV_KeyboardScales.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
const QV_ViewControl::SlotName kKeyboardV2Colours[] = {"Background", "Border", "Value", "Quantize"};
constexpr int kNoteOffItem = 0x20005;
constexpr const char* kPositionNames[5] = {"cs_pos_norm", "ds_pos_norm", "fs_pos_norm", "gs_pos_norm",
                                           "as_pos_norm"};
// Semitone to index in blackPositions_ and kPositionNames; -1 marks a white key.
constexpr int kBlackSlot[12] = {-1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1};
constexpr float kDefaultBlackHeight = 0.65f;
}  // namespace

QV_ViewControl* QV_View_KeyboardV2::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_KeyboardV2(host, bounds);
}

QV_View_KeyboardV2::QV_View_KeyboardV2(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_KeyboardControl(host, bounds) {
    setNumberedName("KeyboardV2");
    initControl(0, 7, kPorts, 0, nullptr, 4, kKeyboardV2Colours, 16, kGraphics, true);
    boundsChanged();
}

// True when the mask is the keyboard's sole purpose: once a meter or the held-key port is bound it
// shows notes, and the mask is edited through quantizeRects_ instead.
bool QV_View_KeyboardV2::isQuantizeMode() {
    return isBound(kQuantizeBits) && !isBound(kKeyMeter) && !isBound(kVelMeter) && !isBound(kKeyPressed);
}

// blacks_ and octaves_ keep the values counted here, while updateGeometry() replaces whites_ in
// each of its three layouts.
void QV_View_KeyboardV2::boundsChanged() {
    const QV_KeyboardKeys::Counts counts = QV_KeyboardKeys::countKeys(keyCount_);
    whites_ = counts.whites;
    blacks_ = counts.blacks;
    octaves_ = counts.octaves;
    updateGeometry();
}

// Chooses one of three layouts: a single octave across the whole width in quantize mode, key sizes
// taken from the images when there is a top-key image, or else an even division of the width by
// the key count.
void QV_View_KeyboardV2::updateGeometry() {
    float w = bounds_.w;
    const float h = bounds_.h;
    imageScale_ = 1.0f;
    QV_Graphic* topKey = getGraphic(kTopKeyGraphic);
    if (isQuantizeMode()) {
        octaveWidth_ = w;
        whiteWidth_ = w / 7.0f;
        whites_ = 7;
        drawnKeyCount_ = 12;
    } else if (topKey) {
        // The whites are counted in the images' own unscaled size, then scaled to the control's
        // height. A background 720 wide with key images of 20 by 100 in a control 50 high gives 36
        // whites, 61 drawn keys, a scale of 0.5 and whites 10 wide.
        if (QV_Graphic* background = getGraphic(kBackgroundGraphic)) w = background->getWidth();
        const float imageWidth = topKey->getWidth();
        const float imageHeight = topKey->getHeight();
        imageScale_ = imageHeight > 0.0f ? h / imageHeight : 0.0f;
        whites_ = imageWidth > 0.0f ? int(std::trunc(w / imageWidth)) : 0;
        drawnKeyCount_ = 12 * (whites_ / 7) + 1;
        whiteWidth_ = imageWidth * imageScale_;
        octaveWidth_ = 7.0f * whiteWidth_;
    } else {
        // For 61 keys, 60 / 12 * 7 = 35 whites in whole octaves, plus the closing C, makes 36.
        whites_ = int(std::trunc(float(keyCount_ - 1) / 12.0f * 7.0f)) + 1;
        octaveWidth_ = w / float(whites_) * 7.0f;
        whiteWidth_ = octaveWidth_ / 7.0f;
        drawnKeyCount_ = keyCount_;
    }
    // The C# image sets the width of all five black keys.
    QV_Graphic* blackImage = getGraphic(kFirstKeyGraphic + 1);
    blackWidth_ = blackImage ? blackImage->getWidth() * imageScale_ : whiteWidth_ * 0.5f;
    // A black position is the key's centre as a fraction of the octave, so half the width comes
    // off to reach its left edge: 0.13 of an octave 140 wide, with keys 10 wide, gives 18.2 - 5 =
    // 13.2.
    for (int s = 0; s < 12; ++s) {
        const int slot = kBlackSlot[s];
        keyLefts_[s] = slot < 0 ? float(QV_KeyboardKeys::whiteIndexOf(s)) * whiteWidth_
                                : blackPositions_[slot] * octaveWidth_ - blackWidth_ * 0.5f;
    }
    const float f = relativeBlackHeight_ > 0.0f && relativeBlackHeight_ < 1.0f ? relativeBlackHeight_
                                                                                : kDefaultBlackHeight;
    blackHeight_ = std::trunc(h * f);
    // noteAt() takes octave widths off x until it fits, which would never end at zero; a division
    // by no whites gives an infinite or undefined width, which the finite test turns away.
    hasKeys_ = std::isfinite(octaveWidth_) && octaveWidth_ > 0.0f && whiteWidth_ > 0.0f;
}

int QV_View_KeyboardV2::noteAt(float x, float y) const {
    if (!hasKeys_) return QV_KeyboardKeys::kFirstNote;
    // Octave 3 is where the keyboard starts, as 12 * 3 = 36.
    int octave = 3;
    while (x >= octaveWidth_) {
        x -= octaveWidth_;
        ++octave;
    }
    // The closing C has no black key on its right, so it counts as white over its full height.
    // With 36 whites it is the first key after 36 / 7 = 5 octaves, note 96.
    const bool topKey = octave - 3 == whites_ / 7 && x < whiteWidth_;
    if (y > blackHeight_ || topKey) {
        const int index = std::clamp(int(std::trunc(x / whiteWidth_)), 0, 6);
        return 12 * octave + QV_KeyboardKeys::kWhiteSemitones[index];
    }
    auto inBlack = [&](int s) { return x >= keyLefts_[s] && x <= keyLefts_[s] + blackWidth_; };
    auto inWhiteLeftOf = [&](int s, int black) {
        return x >= keyLefts_[s] && x <= keyLefts_[s] + whiteWidth_ && x < keyLefts_[black];
    };
    // The tests run from left to right and lean on the earlier ones having failed: "x <
    // keyLefts_[5]" means E because C to D# are already ruled out. A point on the edge between a
    // white and a black key goes to the black one. What passes every test is a B.
    int semitone = 11;
    if (inWhiteLeftOf(0, 1)) semitone = 0;
    else if (inBlack(1)) semitone = 1;
    else if (inWhiteLeftOf(2, 3)) semitone = 2;
    else if (inBlack(3)) semitone = 3;
    else if (x < keyLefts_[5]) semitone = 4;
    else if (x < keyLefts_[6]) semitone = 5;
    else if (inBlack(6)) semitone = 6;
    else if (x < keyLefts_[8]) semitone = 7;
    else if (inBlack(8)) semitone = 8;
    else if (x < keyLefts_[10]) semitone = 9;
    else if (inBlack(10)) semitone = 10;
    return 12 * octave + semitone;
}

// A click lower on the key plays louder, the opposite of QV_View_Keyboard. With a black height of
// 65, y = 32.5 gives 63 on a black key, the same as y = 50 on a white key 100 high. The clamp
// matters for drags, which may leave the control above or below.
float QV_View_KeyboardV2::velocityAt(int note, float y) const {
    const float reference = QV_KeyboardKeys::isBlack(note % 12) ? blackHeight_ : bounds_.h;
    if (!(reference > 0.0f)) return 0.0f;
    return std::clamp(std::trunc(y * 127.0f / reference), 0.0f, 127.0f);
}

float QV_View_KeyboardV2::parameterMode() {
    if (!isBound(kParameterMode)) return 0.0f;
    // Asks the base class directly, since the keyboard's own override would answer the internal
    // key. Unbound or without a value, the mode is 0.
    const void* value = QV_ViewControl::getParameterValue(kParameterMode);
    float mode = 0.0f;
    if (value) std::memcpy(&mode, value, sizeof mode);
    return mode;
}

// In mode 1 a repeated velocity is shifted by one so that the value sent differs from the last: 80
// becomes 81, and 127 becomes 126 to stay in range. Zero is left alone because it means a release.
float QV_View_KeyboardV2::nudgedVelocity(float velocity, float mode) const {
    if (mode != 1.0f || !(velocity > 0.0f) || velocity != internalVelocity_) return velocity;
    return velocity == 127.0f ? 126.0f : velocity + 1.0f;
}

// Releasing clears internalVelocity_, which the nudge compares with. The two do not meet, as both
// callers ask for a release in mode 0 and for none in mode 1.
void QV_View_KeyboardV2::playNote(int note, float velocity, float mode, bool releaseFirst) {
    if (releaseFirst) releaseInternalNote();
    sendNote(float(note), nudgedVelocity(velocity, mode));
}

void QV_View_KeyboardV2::sendQuantizeBits(int32_t bits) {
    // Twelve bits reach 4095 at most, which a float port value carries exactly.
    quantizeBits_ = bits & 0xFFF;
    float value = float(quantizeBits_);
    ParameterValueSet(kQuantizeBits, &value);
    redraw();
}

bool QV_View_KeyboardV2::mouseDown(vecT<float> point, uint32_t modifiers) {
    hoverSemitone_ = -1;
    if (!hasKeys_) return false;
    const float x = point.x - bounds_.x;
    const float y = point.y - bounds_.y;
    const bool quantizeMode = isQuantizeMode();
    int semitone = -1;
    if (quantizeMode) {
        semitone = noteAt(x, y) % 12;
    } else if (quantizeConnected_) {
        // The rectangles are in the same coordinates as the bounds, so they are tested against the
        // point itself, not x and y. A width of zero marks a semitone without a rectangle.
        for (int s = 0; s < 12 && semitone < 0; ++s)
            if (quantizeRects_[s].w > 0.0f && point.x >= quantizeRects_[s].x &&
                point.x <= quantizeRects_[s].x + quantizeRects_[s].w && point.y >= quantizeRects_[s].y &&
                point.y <= quantizeRects_[s].y + quantizeRects_[s].h)
                semitone = s;
    }
    if (semitone >= 0) {
        // Kept in a field because the scale menu's actions read it when an entry is chosen, to
        // know the root.
        hoverSemitone_ = semitone;
        if ((modifiers & QV_Keys::kControl) != 0) performContextMenu(point);
        else sendQuantizeBits(quantizeBits_ ^ (int32_t(1) << semitone));
        return false;
    }
    const int note = noteAt(x, y);
    const float velocity = velocityAt(note, y);
    // Playing needs both internal ports; with either unbound the click is taken but no note is
    // sent.
    if (!isBound(kInternalKey) || !isBound(kInternalVel)) return true;
    const float mode = parameterMode();
    if (QV_KeyboardKeys::isHeld(pressedKeys_, note)) {
        // A held key is let go when it is the internal key; one held from elsewhere, such as an
        // external player, is left sounding.
        if (float(note) == internalKey_) sendNote(float(note), 0.0f);
        return true;
    }
    // Mode 0 plays one note at a time, so the previous one is released first; in other modes it is
    // left on.
    playNote(note, velocity, mode, mode == 0.0f);
    return true;
}

bool QV_View_KeyboardV2::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (!hasKeys_ || !(point.x > bounds_.x && point.x < bounds_.x + bounds_.w)) return false;
    const float y = point.y - bounds_.y;
    const int note = noteAt(point.x - bounds_.x, y);
    // Moving within the current key, or onto one already held, sends nothing, so a note starts
    // once per key entered and not once per mouse move.
    if (float(note) == internalKey_ || QV_KeyboardKeys::isHeld(pressedKeys_, note)) return false;
    const float mode = parameterMode();
    playNote(note, velocityAt(note, y), mode, !(mode > 0.0f));
    return false;
}

void QV_View_KeyboardV2::mouseUp(vecT<float> point, uint32_t modifiers) {
    // With note-off on mouse-up the release ends what the mouse played; treated as a drag it would start the key
    // under it when no drag reached that key, and nothing would let that note go.
    if (controlMode_ == kNoteOffOnMouseUp) {
        if (internalVelocity_ > 0.5f) sendNote(internalKey_, 0.0f);
        return;
    }
    mouseDrag(point, modifiers);
}

bool QV_View_KeyboardV2::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == kQuantizeBits && param) quantizeConnected_ = true;
    const bool connected = QV_KeyboardControl::connectParameterPort(port, param);
    // Has to follow the base call: the layout depends on isQuantizeMode(), which looks at the
    // bindings just made.
    updateGeometry();
    return connected;
}

void QV_View_KeyboardV2::setParameterValue(int port, const void* value) {
    if (value) {
        float number = 0.0f;
        std::memcpy(&number, value, sizeof number);
        // Notes outside the table are ignored, as the engine may report any key.
        auto remember = [&](float key) {
            const float index = std::trunc(key);
            if (index >= 0.0f && index < float(QV_KeyboardKeys::kNoteCount)) noteVelocity_[int(index)] = number / 127.0f;
        };
        // A velocity is filed under the key that arrived before it, as a fraction of 127: key 60
        // and then velocity 64 puts about 0.504 at entry 60.
        if (port == kVelMeter) remember(keyMeter_);
        else if (port == kInternalVel) remember(internalKey_);
        else if (port == kQuantizeBits) {
            // The mask travels as a float, so it is rounded to the nearest whole number before its
            // bits are used.
            quantizeBits_ = int32_t(std::floor(number + 0.5f));
            redraw();
        }
    }
    QV_KeyboardControl::setParameterValue(port, value);
}

void QV_View_KeyboardV2::performContextMenu(vecT<float> point) {
    QV_Menu::Menu menu;
    for (const QV_KeyboardScales::Scale& scale : QV_KeyboardScales::kScales) {
        // The captured reference outlives this function because kScales is a namespace-level
        // array. The root is read when the entry is chosen, not when the menu is built.
        menu.addAction(std::string(scale.name), true, [this, &scale] {
            QV_STD::printMessage("Setting key %d to %s - %s", hoverSemitone_, scale.name, scale.pattern);
            sendQuantizeBits(QV_KeyboardScales::maskOf(scale.pattern, hoverSemitone_));
        });
    }
    menu.addSeparator();
    menu.addAction(std::string("Clear"), true, [this] { sendQuantizeBits(0); });
    menu.addSeparator();
    addMIDIandLockItems(&menu);
    controlHost().openMenu(&point, 0, &menu);
}

void QV_View_KeyboardV2::setProperty(const char* name, int32_t id, const char* value) {
    if (name && value) {
        float* const floats[] = {&blackPositions_[0], &blackPositions_[1], &blackPositions_[2], &blackPositions_[3],
                                 &blackPositions_[4], &velocityEffectOnAlpha_, &relativeBlackHeight_};
        const char* const floatNames[] = {kPositionNames[0], kPositionNames[1], kPositionNames[2],
                                          kPositionNames[3], kPositionNames[4], "velocityEffectOnAlpha",
                                          "RelHeightSeparation"};
        // The two arrays are matched by position and have to grow together. Text that does not
        // begin with a number leaves the field as it was.
        for (size_t i = 0; i < std::size(floats); ++i)
            if (std::strcmp(name, floatNames[i]) == 0) std::sscanf(value, "%f", floats[i]);
        if (std::strcmp(name, "controlMode") == 0) std::sscanf(value, "%d", &controlMode_);
    }
    updateGeometry();
    redraw();
    QV_KeyboardControl::setProperty(name, id, value);
}

void QV_View_KeyboardV2::outputControl(FILE* file) {
    QV_KeyboardControl::outputControl(file);
    if (!file) return;
    for (int i = 0; i < 5; ++i)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='0' value='%f'", getName(), kPositionNames[i],
                     double(blackPositions_[i]));
    std::fprintf(file, "\nPROPERTY control='%s' name='controlMode' id='0' value='%d'", getName(), controlMode_);
    // The height is written under the same condition updateGeometry() uses to accept it; outside
    // that range the default applies, and there is nothing to store.
    if (relativeBlackHeight_ > 0.0f && relativeBlackHeight_ < 1.0f)
        std::fprintf(file, "\nPROPERTY control='%s' name='RelHeightSeparation' id='0' value='%f'", getName(),
                     double(relativeBlackHeight_));
}

// Fills six entries, so the caller's array needs at least that much room. Each entry is given the
// address of the field itself, with its range, default and step.
int QV_View_KeyboardV2::getAttributeNames(QV_View_Property* out) {
    static constexpr float kDefaults[5] = {0.13f, 0.30f, 0.55f, 0.71f, 0.87f};
    for (int i = 0; i < 5; ++i)
        out[i] = QV_View_Property::floatValue(kPositionNames[i], &blackPositions_[i], 0.0f, 1.0f, kDefaults[i], 0.001f);
    out[5] = QV_View_Property::floatValue("velocityEffectOnAlpha", &velocityEffectOnAlpha_, 0.0f, 1.0f, 0.0f, 0.01f);
    return 6;
}

void QV_View_KeyboardV2::toggleControlMode() {
    // Whatever other number a script's controlMode has set, the first toggle turns note-off on and
    // the next one sets 0.
    controlMode_ = controlMode_ == kNoteOffOnMouseUp ? 0 : kNoteOffOnMouseUp;
    QV_STD::printMessage("controlMode = %d", controlMode_);
}

void QV_View_KeyboardV2::addKeyboardEditItems(QV_IMenuBuilder* menus) {
    menus->addMenuItem(0, kNoteOffItem, "NoteOffOnMouseUp", 0,
                       QV_ControlHost::checkableFlags(controlMode_ == kNoteOffOnMouseUp), nullptr);
}

bool QV_View_KeyboardV2::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // The entry is claimed even when it is not chosen, but the mode changes just on a choice.
    if (kind == kEditMenuKind && item && item->id == kNoteOffItem) {
        if (chosen) toggleControlMode();
        return true;
    }
    return QV_KeyboardControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_KeyboardV2::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_KeyboardControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    menu->addSeparator();
    // Does the same as the kNoteOffItem entry of the other menu; here the action calls the toggle
    // itself, with no command number to look up.
    QV_Menu::Action* action = menu->addAction(std::string("NoteOffOnMouseUp"), true, [this] { toggleControlMode(); });
    if (action) action->setChecked(controlMode_ == kNoteOffOnMouseUp);
}
