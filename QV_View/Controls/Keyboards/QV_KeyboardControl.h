#pragma once
// What both on-screen keyboards share: the five ports (key and velocity meters, the internal key and velocity the
// keyboard plays, the held-key bits), the copy of the held keys, the timer refresh that redraws only on a change,
// and the white/black key arithmetic.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_PixelCachedGraphic.h"

class QV_IMenuBuilder;

namespace QV_KeyboardKeys {
constexpr int kFirstNote = 36;
constexpr int kDefaultKeyCount = 61;
constexpr int kPressedBytes = 16;
constexpr int kNoteCount = 128;
// Semitones of the seven white keys of an octave, C to B.
inline constexpr int kWhiteSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// Semitones of the five black keys.
inline constexpr int kBlackSemitones[5] = {1, 3, 6, 8, 10};

struct Counts {
    int whites = 0;
    int blacks = 0;
    int octaves = 0;
};
// The keys of a keyboard of n keys starting at C.
Counts countKeys(int keyCount);
constexpr bool isBlack(int semitone) {
    return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}
// The white-key position of a white semitone inside its octave (C 0 ... B 6); -1 for black keys.
int whiteIndexOf(int semitone);
// Whether note's bit is set in the 16 held-key bytes; notes outside 0..127 are never held.
bool isHeld(const uint8_t* bytes, int note);
}  // namespace QV_KeyboardKeys

class QV_KeyboardControl : public QV_ViewControl {
public:
    enum Port { kKeyMeter = 0, kVelMeter = 1, kInternalKey = 2, kInternalVel = 3, kKeyPressed = 4 };

    QV_KeyboardControl(QV_ControlHost* host, const QV_Rect& bounds);

    void setParameterValue(int port, const void* value) override;
    void* getParameterValue(int port) override;
    void timer() override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    // Headed by the name when standalone: the base entries, a separator and "vertical", which changes nothing.
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    // Old scripts carry a direction; the keyboards lie horizontally whatever it says.
    void setProperty(const char* name, int32_t id, const char* value) override;
    // A changed graphic (a theme's colours, a reload) has the keys' picture rendered again.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;

    float getKeyMeter() const { return keyMeter_; }
    float getVelocityMeter() const { return velocityMeter_; }
    float getInternalKey() const { return internalKey_; }
    float getInternalVelocity() const { return internalVelocity_; }
    const uint8_t* getPressedKeys() const { return pressedKeys_; }
    const QV_PixelCachedGraphic& getPicture() const { return picture_; }
    float getWhiteWidth() const { return whiteWidth_; }
    float getBlackWidth() const { return blackWidth_; }
    float getBlackHeight() const { return blackHeight_; }
    float getOctaveWidth() const { return octaveWidth_; }
    int getWhiteCount() const { return whites_; }
    int getBlackCount() const { return blacks_; }
    // The refresh without the redraw: whether a meter or a held key changed since the last one.
    bool refreshFromEngine();

    static const QV_PortDescriptor kPorts[7];
    static const SlotName kGraphics[16];
    // Graphic slots of the pressed images: the top C, then C to B.
    static constexpr int kTopKeyGraphic = 3;
    static constexpr int kFirstKeyGraphic = 4;
    static constexpr int kBackgroundGraphic = 0;
    static constexpr int kValueGraphic = 1;

protected:
    // Whether the port has a parameter bound.
    bool isBound(int port);
    // Sends note and velocity through ports 2 and 3, key first.
    void sendNote(float note, float velocity);
    // Releases the internal note when its velocity is above 0.5.
    void releaseInternalNote();
    // Edit-mode entries after the base's and the inert "vertical".
    virtual void addKeyboardEditItems(QV_IMenuBuilder* menus) { (void)menus; }
    static constexpr int kEditCommand = 5;

    float keyMeter_ = 60.0f;
    float velocityMeter_ = 64.0f;
    float internalKey_ = 0.0f;
    float internalVelocity_ = 0.0f;
    int keyCount_ = QV_KeyboardKeys::kDefaultKeyCount;
    uint8_t pressedKeys_[QV_KeyboardKeys::kPressedBytes] = {};
    int whites_ = 0;
    int blacks_ = 0;
    int octaves_ = 0;
    float whiteWidth_ = 0.0f;
    float blackWidth_ = 0.0f;
    float octaveWidth_ = 0.0f;
    float blackHeight_ = 0.0f;
    // The "KeyboardBackground" graphic, kept as pixels between repaints.
    QV_PixelCachedGraphic picture_;
};
