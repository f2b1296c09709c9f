#pragma once
// A light of a lit scene: a point light (size 1, hard shadows) or an area light with a soft penumbra, placed
// relative to its own bounds, with a brightness, a specularity, a softness and a colour. Registering it with a
// drawing context prepares it; the primitives of the same context then ask it how much light reaches a point.
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_LitSceneMember.h"
#include "QV_View/Controls/Lights/QV_LitVector.h"

class QV_Colour;
class QV_ViewPrimitive;

class QV_ViewLight : public QV_ViewControl, public QV_LitSceneMember {
public:
    static constexpr uint32_t kSceneMemberFlag = 0x10000;

    explicit QV_ViewLight(QV_ControlHost* host = nullptr, const QV_Rect& bounds = {0.0f, 0.0f, 128.0f, 32.0f});
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "ViewLight"; }
    int getAttributeNames(QV_View_Property* out) override;
    // The parent's bounds, or the control's own without a parent.
    QV_Rect* getBoundsPointer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;

    // How much of the light reaches point p of primitive q: the direction from the light towards p and the
    // intensity; false when nothing arrives. Soft: a penumbra from the nearest clearance of the other primitives.
    virtual bool illuminate(QV_Context* context, const QV_Vec3& p, QV_ViewPrimitive* q, QV_Vec3* direction,
                            float* intensity);
    // Point light: any other primitive between the light and p puts p in shadow.
    virtual bool illuminateHard(QV_Context* context, const QV_Vec3& p, QV_ViewPrimitive* q, QV_Vec3* direction,
                                float* intensity);
    // Four samples around the light position, each blocked or not.
    virtual bool illuminateArea(QV_Context* context, const QV_Vec3& p, QV_ViewPrimitive* q, QV_Vec3* direction,
                                float* intensity);
    virtual float getSoftnessFactor() const { return softnessFactor_; }
    virtual float getSpecularity() const { return specularity; }
    virtual QV_Colour* getLightColour() const { return colour_; }
    // The colour (slot "Light", else the editor's "white") and the softness factor.
    virtual void prepare();
    // The drawing context's registration hook.
    void prepareLighting(QV_Context*) override { prepare(); }

    // The light's place: the middle of its bounds moved by x|x| and y|y|, at height z|z|; stored.
    QV_Vec3 computePosition();
    QV_Vec3 getPosition() const { return position_; }

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float fallOff = 1.0f;
    float brightness = 1.0f;
    float specularity = 1.0f;
    float softness = 1.0f;
    float size = 1.0f;

private:
    QV_Vec3 position_{};
    float softnessFactor_ = 1.0f;
    QV_Colour* colour_ = nullptr;
};
