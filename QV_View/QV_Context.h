#pragma once
// The drawing context of an editor as the view manager drives it: the scale and the origin at which the root
// control is drawn. The drawing layer grows it into the full context.

class QV_Context {
public:
    virtual ~QV_Context() = default;
    // Overrides store the drawing scale and the unscaled size width/scale x height/scale.
    virtual void setScale(float scale, float width, float height) {
        (void)scale;
        (void)width;
        (void)height;
    }
    // Overrides store the offset of the root control inside the native view.
    virtual void setOrigin(float x, float y) {
        (void)x;
        (void)y;
    }
};
