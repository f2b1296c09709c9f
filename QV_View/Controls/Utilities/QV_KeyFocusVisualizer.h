#pragma once
// Makes the editor's keyboard focus visible: four corner brackets drawn above every control around the focused
// one, gliding from the previous focus to the new one on the view timer. Its own small body switches keyboard
// control on and off. While any visualiser lives, the editor's plain focus frame stays off.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_KeyFocusVisualizer : public QV_ViewControl {
public:
    enum Colour : int { kBackgroundOff = 0, kBackgroundOn, kBorderOff, kBorderOn, kFocusFrame };
    enum Graphic : int { kBackgroundGraphic = 0, kForegroundGraphic, kOffGraphic, kOnGraphic };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_KeyFocusVisualizer(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_KeyFocusVisualizer() override;

    const char* getTypeName() const override { return "KeyFocusViz"; }
    int getAttributeNames(QV_View_Property* out) override;
    void timer() override;
    void draw(QV_Context* context) override;
    // The frame, drawn after all controls while the visualiser is in the overlay list.
    void drawAsOverlay(QV_Context* context) override;
    bool overlayNeedsRedraw(const QV_Rect& area) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override {
        (void)point, (void)dx, (void)dy, (void)modifiers, (void)phase;
        return true;
    }
    bool wantsDoubleClick(vecT<float> point, uint32_t modifiers) override;
    // When the editor has no key focus any more, the frame leaves the overlay list and nothing is tracked.
    virtual void dropLostFocus();

    // The bracket rectangle and the horizontal and vertical arm lengths of a frame of line width b.
    struct Brackets {
        QV_Rect rect;
        float horizontalArm;
        float verticalArm;
    };
    static Brackets bracketsFor(const QV_Rect& frame, float lineWidth, float cornerLength);

    const QV_ViewControl* getTracked() const { return tracked_; }
    const QV_Rect& getCurrentRect() const { return currentRect_; }
    float getProgress() const { return progress_; }

    float speed = 8.0f;
    float excess = 5.0f;
    float frameWidth = 3.0f;
    float cornerLength = 12.0f;
    float borderWidth = 1.0f;

private:
    bool isKeyControlOn() const;
    void invalidateFrame();

    // Compared with the editor's focus only, never dereferenced after it stopped being the focus.
    QV_ViewControl* tracked_ = nullptr;
    bool focusHasValue_ = false;
    QV_Rect dirtyRect_{};
    QV_Rect currentRect_{};
    QV_Rect targetRect_{};
    QV_Rect startRect_{};
    float progress_ = 1.0f;
};
