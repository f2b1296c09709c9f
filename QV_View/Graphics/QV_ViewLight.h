#pragma once
// Lights and lit primitives as the drawing context registers them. Their shading belongs to the lit-drawing code;
// until it exists the preparation that registration triggers has nothing to prepare.

class QV_Context;

class QV_ViewLight {
public:
    virtual ~QV_ViewLight() = default;
    // Called once the context has registered the light.
    virtual void prepareLighting(QV_Context*) {}
};

class QV_ViewPrimitive {
public:
    virtual ~QV_ViewPrimitive() = default;
    // Called once the context has registered the primitive.
    virtual void prepareLighting(QV_Context*) {}
};
