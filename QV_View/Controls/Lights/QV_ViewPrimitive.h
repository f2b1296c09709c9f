#pragma once
// A solid of a lit scene (a sphere, an upright cylinder or a bevelled box) with its material: ambient, diffuse
// and specular weights and colours. Registered with an offscreen drawing context, it fixes its geometry and
// colours; painted, it casts one ray per pixel and shades each hit with every registered light, the other
// registered primitives casting shadows. It also paints a supersampled lit ball of its own colours.
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_LitSceneMember.h"
#include "QV_View/Controls/Lights/QV_LitVector.h"

class QV_Colour;

class QV_ViewPrimitive : public QV_ViewControl, public QV_LitSceneMember {
public:
    enum BaseShape : int32_t { kSphere = 0, kCylinder = 1, kBox = 2, kSphereToo = 3 };
    enum CapStyle : int32_t { kDome = 0, kRipple = 1, kFlat = 2 };
    struct Rgb {
        float r = 0.0f, g = 0.0f, b = 0.0f;
    };

    explicit QV_ViewPrimitive(QV_ControlHost* host = nullptr, const QV_Rect& bounds = {0.0f, 0.0f, 128.0f, 32.0f});
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "ViewPrimitive"; }
    int getAttributeNames(QV_View_Property* out) override;
    QV_Rect* getBoundsPointer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool mouseDown(vecT<float>, uint32_t) override { return false; }
    void* getParameterValue(int) override { return nullptr; }
    // Paints the primitive into the context's pixels (see drawLit).
    void draw(QV_Context* context) override { drawLit(context); }

    // The cap's normal at p, for the centre m.
    virtual QV_Vec3 capNormal(const QV_Vec3& m, const QV_Vec3& p) const;
    // Ray tests from o along d. Outputs that a test does not write keep the caller's values; normal may be null.
    virtual bool intersectCylinder(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                                   float* clearance) const;
    virtual bool intersectBox(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                              float* clearance) const;
    virtual bool intersect(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                           float* clearance) const;
    // Ambient, diffuse and specular light at p with normal n, seen along w; not limited.
    virtual Rgb shade(QV_Context* context, const QV_Vec3& w, const QV_Vec3& p, const QV_Vec3& n);
    // One ray per pixel from z = 1000 straight down; hits replace the pixel, opaque. Only the pixels over the
    // primitive's footprint cast rays (the others cannot hit), unless wholeBuffer asks for every pixel.
    virtual void drawLit(QV_Context* context, bool wholeBuffer = false);
    // A lit ball of radius r around (cx, cy), four samples per pixel, composited over the pixels.
    virtual void paintSphere(QV_Context* context, float cx, float cy, float r);
    // Colours with their fallbacks, specular exponent, centre, box and bevel width.
    virtual void prepare();
    void prepareLighting(QV_Context*) override { prepare(); }

    bool isPrepared() const { return prepared_; }
    QV_Vec3 getCentre() const { return centre_; }
    // xmin, ymin, zmin, xmax, ymax, zmax.
    const float* getBox() const { return box_; }
    float getBevelWidth() const { return bevelWidth_; }
    float getSpecularExponent() const { return specularExponent_; }
    QV_Colour* getResolvedColour(int slot) const { return resolved_[slot]; }

    int32_t baseShape = kCylinder;
    int32_t capStyle = kFlat;
    float extent1 = 0.5f, extent2 = 0.4f;
    float specular = 5.0f;
    float specDepth = 0.3f;
    float ambient = 0.1f;
    float diffuse = 0.6f;
    float reflection = 0.1f;
    float radius = 0.5f;
    float bevel = 0.0f;
    float extrusion = 10.0f;
    bool parentBounds = false;
    float anisotropyDensity = 0.01f;
    float anisotropyHeight = 2.0f;

private:
    bool intersectSphere(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal, float* clearance) const;

    // Diffuse, specular, ambient, reflection.
    QV_Colour* resolved_[4] = {};
    QV_Vec3 centre_{};
    float box_[6] = {};
    float bevelWidth_ = 0.0f;
    float specularExponent_ = 0.0f;
    bool prepared_ = false;
};
