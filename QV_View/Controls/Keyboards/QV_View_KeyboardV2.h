#pragma once
// The second on-screen keyboard: key geometry from the key images or from five black-key positions, glissando
// while dragging, an optional note-off on mouse-up, velocity-faded pressed images, vector keys when no images are
// given, and a quantize row bound to a 12-bit scale mask. Bound only to the mask it edits one octave of a scale.
#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"

class QV_View_KeyboardV2 : public QV_KeyboardControl {
public:
    enum V2Port { kQuantizeBits = 5, kParameterMode = 6 };
    static constexpr int kNoteOffOnMouseUp = 1;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_KeyboardV2(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "KeyboardV2"; }
    void boundsChanged() override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    void drawLockState(QV_Context* context, const QV_Rect& rect) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void outputControl(FILE* file) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;

    void updateGeometry();
    // The note under a point relative to the control's top left corner.
    int noteAt(float x, float y) const;
    // The quantize row's menu of scales at the point.
    void performContextMenu(vecT<float> point);
    // Port 5 bound and the meters and held keys not: a one-octave scale editor.
    bool isQuantizeMode();

    int32_t getQuantizeBits() const { return quantizeBits_; }
    int getControlMode() const { return controlMode_; }
    int getDrawnKeyCount() const { return drawnKeyCount_; }
    float getNoteVelocity(int note) const { return note >= 0 && note < 128 ? noteVelocity_[note] : 0.0f; }
    const QV_Rect& getQuantizeRect(int semitone) const { return quantizeRects_[semitone]; }

private:
    // The key rectangle of a semitone in an octave counted from note 36, in editor coordinates.
    QV_Rect keyRect(int semitone, int octave) const;
    // A vector key: a black bar, or a white outline narrowed where its neighbours are black.
    void drawKey(QV_Context* context, int semitone, int octave, bool pressed);
    // The key's velocity as its pressed image's alpha.
    float velocityAlpha(int note) const;
    float velocityAt(int note, float y) const;
    float parameterMode();
    // Moves a repeated velocity by one so that the engine sees a change (parameter mode 1).
    float nudgedVelocity(float velocity, float mode) const;
    void playNote(int note, float velocity, float mode, bool releaseFirst);
    void sendQuantizeBits(int32_t bits);
    void toggleControlMode();
    void addKeyboardEditItems(QV_IMenuBuilder* menus) override;

    float relativeBlackHeight_ = 0.0f;
    float imageScale_ = 1.0f;
    int drawnKeyCount_ = QV_KeyboardKeys::kDefaultKeyCount;
    float blackPositions_[5] = {0.13f, 0.30f, 0.55f, 0.71f, 0.87f};
    int32_t controlMode_ = kNoteOffOnMouseUp;
    float noteVelocity_[QV_KeyboardKeys::kNoteCount] = {};
    float velocityEffectOnAlpha_ = 0.0f;
    bool quantizeConnected_ = false;
    int32_t quantizeBits_ = 4085;
    QV_Rect quantizeRects_[12] = {};
    int hoverSemitone_ = -1;
    float keyLefts_[12] = {};
    // False when the layout has no width to place keys in: clicks and drawing are then ignored.
    bool hasKeys_ = false;
};
