// Lights and lit primitives: preparation on registration, script lines, menu commands, the ray tests, normals and
// shading of a point, drawing, the ball painter, and the registration of a scene's members.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "QV_View/Controls/Lights/QV_LitScene.h"
#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "QV_View/Controls/Base/QV_ScriptControlLines.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"
#include "tests/QV_View/Graphics/StackFixtures.h"

namespace LitSceneTests {

namespace {

// Owns the controls the tests make. The list is declared last, so they are destroyed first, while
// their host and the context still exist.
struct LitLab {
    FilterViewMan host;
    SoftwareContext context;
    QV_Colour* white = host.add("white", 0xFFFFFFFFu);

    LitLab() { fillContext(context, 100, 100); }
    // Only creates the control; a test must still add it to a context or call prepare() before it
    // relies on the resolved geometry.
    QV_ViewPrimitive* primitive(QV_Rect bounds, int32_t shape) {
        auto* p = new QV_ViewPrimitive(&host, bounds);
        p->baseShape = shape;
        owned.emplace_back(p);
        return p;
    }
    QV_ViewLight* light(QV_Rect bounds, float z, float size) {
        auto* l = new QV_ViewLight(&host, bounds);
        l->z = z;
        l->size = size;
        owned.emplace_back(l);
        return l;
    }
    std::vector<std::unique_ptr<QV_ViewControl>> owned;
};

TEST(LitPrimitives, PreparationResolvesColoursAndGeometry) {
    LitLab lab;
    QV_Colour* red = lab.host.add("red", 0xFF0000FFu);
    QV_ViewLight* light = lab.light({0, 0, 10, 10}, 0, 1);
    // The same light is registered again after each change, as registration is what prepares it.
    // Softness 0 leaves the factor at 1, softness 1 halves it.
    for (float softness : {0.0f, 1.0f}) {
        light->softness = softness;
        lab.context.addLight(light);
        EXPECT_EQ(light->getLightColour(), lab.white);
        EXPECT_FLOAT_EQ(light->getSoftnessFactor(), softness == 0 ? 1.0f : 0.5f);
    }
    QV_ViewPrimitive* p = lab.primitive({10, 20, 100, 40}, QV_ViewPrimitive::kBox);
    p->setColour(red, 0);
    lab.context.addPrimitive(p);
    // Only slot 0 was set, so the other three fall back to its colour.
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(p->getResolvedColour(slot), red) << slot;
    // Low corner, then high corner. The x range is the full width, but y keeps 0.8 of the height:
    // 16 either side of the middle at 40 gives 24 to 56. The depth runs from 0 to 10.
    const float expected[6] = {10, 24, 0, 110, 56, 10};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(p->getBox()[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(p->getCentre().x, 60);
    EXPECT_FLOAT_EQ(p->getCentre().y, 40);
    // The centre lies at the top of the box, not halfway up its depth.
    EXPECT_FLOAT_EQ(p->getCentre().z, 10);
    EXPECT_FLOAT_EQ(p->getSpecularExponent(), 4.0f);
    QV_ViewPrimitive* plain = lab.primitive({0, 0, 10, 10}, 0);
    lab.context.addPrimitive(plain);
    EXPECT_EQ(plain->getResolvedColour(0), lab.white);
}

TEST(LitPrimitives, FreshControlsWriteOnlyTheChangedProperties) {
    LitLab lab;
    // Counts the PROPERTY lines in the script text written for a control.
    const auto lineCount = [](QV_ViewControl* c) {
        const std::string text = writtenText([&](FILE* f) { QV_ScriptControlLines::writeAttributeLines(f, c); });
        size_t n = 0;
        for (size_t at = text.find("PROPERTY"); at != std::string::npos; at = text.find("PROPERTY", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(lineCount(lab.light({0, 0, 10, 10}, 0, 1)), 0u);
    // The light writes nothing at z 0 and size 1, but a primitive of shape 1 writes twelve lines.
    // A new property or another default can shift these counts.
    EXPECT_EQ(lineCount(lab.primitive({0, 0, 10, 10}, 1)), 12u);
}

TEST(LitPrimitives, EditCommandsOfTypeFiveAreSwallowed) {
    LitLab lab;
    struct Case {
        int kind;
        int item;
        bool handled;
    };
    const Case cases[] = {{0, 60, true}, {0, 50, true}, {0, 10, false}, {QV_ViewControl::kEditMenuKind, 3, true}};
    // The casts give the list one element type, as the two pointers have different classes.
    for (QV_ViewControl* control : {static_cast<QV_ViewControl*>(lab.primitive({0, 0, 10, 10}, 1)),
                                    static_cast<QV_ViewControl*>(lab.light({0, 0, 10, 10}, 0, 1))})
        for (const Case& c : cases) {
            QV_MenuItemRecord item;
            // The item number sits in the upper 16 bits and the type 5 in the lower ones, so item
            // 60 becomes 60 x 65536 + 5 = 3932165.
            item.id = (c.item << 16) | 5;
            EXPECT_EQ(control->performMenuCommand({0, 0}, c.kind, true, &item), c.handled) << c.kind << " " << c.item;
        }
}

// --- Shading.

TEST(LitShading, AmbientOnlyWithoutLights) {
    LitLab lab;
    QV_ViewPrimitive* p = lab.primitive({10, 10, 20, 20}, QV_ViewPrimitive::kBox);
    p->ambient = 0.5f;
    // Slot 2 holds the ambient colour. With no light registered it is the only part that adds to
    // the pixel.
    p->setColour(lab.host.add("amb", 0x4080C0FFu), 2);
    lab.context.addPrimitive(p);
    p->draw(&lab.context);
    // The pixel word holds alpha, blue, green and red from the top byte down, so (32, 64, 96)
    // reads 604020 after the alpha.
    EXPECT_EQ(lab.context.pixel(20, 20), 0xFF604020u);  // half of (64, 128, 192)
    EXPECT_EQ(lab.context.pixel(2, 2), 0u);
}

TEST(LitShading, ShadowsHardAndSoft) {
    LitLab lab;
    QV_ViewPrimitive* floor = lab.primitive({0, 0, 100, 100}, QV_ViewPrimitive::kBox);
    QV_ViewPrimitive* ball = lab.primitive({40, 40, 20, 20}, QV_ViewPrimitive::kSphere);
    ball->extrusion = 50;  // radius 10 around (50, 50, 50)
    // On the floor's top face, straight below both the ball and the light.
    const QV_Vec3 p{50, 50, 10};
    struct Case {
        float size;
        bool withBall;
        bool lit;
        float intensity;
    };
    // Light at (50, 50, 100): the ball's near side is 40 away (h2 1600), the point 90 (d2 8100), clearance -10.
    const Case cases[] = {
        {1, true, false, 0},
        {1, false, true, 2},
        {10, true, true, (1.0f + (8100.0f / 1600.0f) * (-10.0f / 100.0f)) * 2 * 0.5f},
        {10, false, true, 2},
        {100, false, true, (1.0f + 0.1f) * 2 * 0.5f},
    };
    for (const Case& c : cases) {
        // Without this the ball of an earlier case would stay in the scene and shade the cases
        // that have none.
        lab.context.clearPrimitives();
        // The floor is in the scene and is also passed as the surface being lit. The cases without
        // a ball come out lit, so it must not shadow its own point.
        lab.context.addPrimitive(floor);
        if (c.withBall) lab.context.addPrimitive(ball);
        QV_ViewLight* light = lab.light({0, 0, 100, 100}, 10, c.size);
        // Makes the unshaded intensity 2. With the ball and size 10 the factor is 1 - 5.0625 x 0.1
        // = 0.49375, and times 2 x 0.5 the result stays 0.49375.
        light->brightness = 2;
        QV_Vec3 d{};
        float intensity = -1;
        EXPECT_EQ(light->illuminate(&lab.context, p, floor, &d, &intensity), c.lit) << c.size << c.withBall;
        // The intensity is only compared for a lit point; in full shadow the return value alone
        // counts.
        if (c.lit) {
            EXPECT_NEAR(intensity, c.intensity, 1e-4) << c.size << c.withBall;
        }
    }
}

TEST(LitShading, LightAboveAFlatCapGivesFullLambertAndSpecularPeak) {
    LitLab lab;
    QV_ViewPrimitive* p = lab.primitive({0, 0, 100, 100}, QV_ViewPrimitive::kBox);
    p->ambient = 0;
    p->diffuse = 0.5f;
    lab.context.addPrimitive(p);
    lab.context.addLight(lab.light({0, 0, 100, 100}, 10, 1));
    // View ray straight down, a point on the cap, and a normal straight up towards the light, so
    // both cosines are 1. Ambient is off, which leaves 0.25 + 1 = 1.25: shade() does not clamp at
    // 1.
    const auto c = p->shade(&lab.context, {0, 0, -1}, {50, 50, 10}, {0, 0, 1});
    // Diffuse 1 x (0.5 x 1 x 1) x 0.5, specular 1 x 1^e.
    EXPECT_FLOAT_EQ(c.r, 1.25f);
    EXPECT_FLOAT_EQ(c.b, 1.25f);
}

TEST(LitShading, NormalsOfBevelsAndCaps) {
    LitLab lab;
    QV_ViewPrimitive* box = lab.primitive({0, 0, 100, 40}, QV_ViewPrimitive::kBox);
    box->bevel = 0.5f;
    box->prepare();
    EXPECT_FLOAT_EQ(box->getBevelWidth(), 10);
    QV_Vec3 hit{}, n{};
    float clearance = 0;
    // x 5 lies inside the bevel of width 10 at the left edge. The hit stays on the flat top at z
    // 10; only the normal tilts, 45 degrees to the left.
    ASSERT_TRUE(box->intersect({5, 20, 1000}, {0, 0, -1}, &hit, &n, &clearance));
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(n.z, std::sqrt(0.5f), 1e-5);
    EXPECT_FLOAT_EQ(hit.z, 10);

    QV_ViewPrimitive* ripple = lab.primitive({0, 0, 100, 100}, 1);
    ripple->capStyle = QV_ViewPrimitive::kRipple;
    ripple->anisotropyDensity = 0.5f;
    ripple->anisotropyHeight = 1;
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        float d;
        float nx, nz;  // the point lies at +x from the centre: the normal leans towards -x
    };
    const Case cases[] = {{0, 0, 1}, {pi, -std::sqrt(0.5f), std::sqrt(0.5f)}, {4 * pi, 0, 1}, {2 * pi, 0, 1}};
    for (const Case& c : cases) {
        // The values fit a slope of sin(0.5 d): it is 1 at d = pi, which tilts the normal by 45
        // degrees, and 0 at 0, 2 pi and 4 pi, where the cap looks flat.
        const QV_Vec3 normal = ripple->capNormal({0, 0, 0}, {c.d, 0, 0});
        EXPECT_NEAR(normal.x, c.nx, 1e-5) << c.d;
        EXPECT_NEAR(normal.z, c.nz, 1e-5) << c.d;
    }
}

TEST(LitShading, RayTestsOfTheThreeShapes) {
    LitLab lab;
    struct Case {
        int32_t shape;
        QV_Vec3 o, d;
        bool hits;
        float hitZ;
    };
    // Each primitive spans (0, 0, 40, 40): centre (20, 20, 10); sphere radius 20, cylinder radius 16.
    const Case cases[] = {
        {0, {20, 20, 1000}, {0, 0, -1}, true, 30},
        {3, {20, 20, 1000}, {0, 0, -1}, true, 30},
        {0, {45, 20, 1000}, {0, 0, -1}, false, 0},
        {1, {20, 30, 1000}, {0, 0, -1}, true, 10},
        {1, {37, 20, 1000}, {0, 0, -1}, false, 0},
        {1, {-50, 20, 5}, {1, 0, 0}, true, 5},  // side entry
        {2, {20, 20, 1000}, {0, 0, -1}, true, 10},
        {2, {-50, 20, 5}, {1, 0, 0}, true, 5},
        {2, {-50, 20, 50}, {1, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        // The misses are close ones: x 45 is 25 from the centre against the sphere's radius 20,
        // and x 37 is 17 away against the cylinder's 16. The last ray passes at z 50 over a box 10
        // deep. Shape 3 gives the same hit as shape 0, at 10 + 20 = 30.
        QV_ViewPrimitive* p = lab.primitive({0, 0, 40, 40}, c.shape);
        p->prepare();
        QV_Vec3 hit{}, n{};
        float clearance = 0;
        EXPECT_EQ(p->intersect(c.o, c.d, &hit, &n, &clearance), c.hits) << c.shape << " " << c.o.x;
        if (c.hits) {
            EXPECT_NEAR(hit.z, c.hitZ, 1e-3) << c.shape << " " << c.o.x;
        }
    }
}

TEST(LitShading, RaysLimitedToTheFootprintDrawTheSameBytes) {
    struct Case {
        int32_t shape;
        QV_Rect bounds;
        vec2 origin;
    };
    // Bounds that leave the 64 x 64 picture and origins that are negative or fractional test the
    // footprint where rounding or clipping could lose a row or column.
    const Case cases[] = {
        {0, {20, 10, 30, 20}, {0, 0}},  {1, {20, 10, 30, 20}, {0, 0}},  {2, {20, 10, 30, 20}, {0, 0}},
        {0, {-15, 40, 40, 40}, {3, -7}}, {1, {50, 50, 40, 20}, {-5, 2}}, {2, {-10, -10, 30, 90}, {2.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        LitLab lab;
        QV_ViewPrimitive* p = lab.primitive(c.bounds, c.shape);
        p->bevel = 0.3f;
        p->capStyle = QV_ViewPrimitive::kDome;
        SoftwareContext limited, whole;
        for (SoftwareContext* ctx : {&limited, &whole}) {
            // A non-zero background, so that pixels no ray has painted can be counted as
            // 0x09090909.
            fillContext(*ctx, 64, 64, {9, 9, 9, 9});
            ctx->setOrigin(c.origin.x, c.origin.y);
            ctx->addLight(lab.light({0, 0, 64, 64}, 8, 4));
            ctx->addPrimitive(p);
        }
        p->drawLit(&limited);
        // The second argument drops the footprint limit, which makes this the reference for the
        // limited drawing.
        p->drawLit(&whole, true);
        EXPECT_TRUE(sameBytes(limited, whole)) << c.shape << " " << c.bounds.x;
        // Some pixels must stay background and some must be painted; two untouched pictures would
        // also be equal byte for byte.
        EXPECT_GT(limited.countPixels(0x09090909u), 0) << c.shape;
        EXPECT_LT(limited.countPixels(0x09090909u), 64 * 64) << c.shape;
    }
}

TEST(LitShading, ContextsWithoutPixelsOnlyLog) {
    LitLab lab;
    QV_ViewPrimitive* p = lab.primitive({0, 0, 10, 10}, 0);
    p->prepare();
    // Never filled, so it has no pixels. Both draw() and paintSphere() must return after one log
    // line each, hence the count of 2.
    SoftwareContext screen;
    LogCapture log;
    p->draw(&screen);
    p->paintSphere(&screen, 5, 5, 3);
    EXPECT_EQ(log.count("but not offscreen..."), 2u);
}

TEST(BallPainter, AmbientDiscWithSmoothEdgesOverTheBytes) {
    LitLab lab;
    QV_ViewPrimitive* p = lab.primitive({0, 0, 10, 10}, 0);
    p->ambient = 0.5f;
    fillContext(lab.context, 20, 20, {255, 255, 255, 255});
    p->paintSphere(&lab.context, 10, 10, 3);
    // Half of 255 is 127.5, rounded up to 0x80. The disc is opaque here, so nothing of the white
    // below shows.
    EXPECT_EQ(lab.context.pixel(10, 10), 0xFF808080u);  // 0.5 ambient white, covered
    EXPECT_EQ(lab.context.pixel(6, 10), 0xFEFEFEFEu);   // within r + 1, no sample inside: 255 becomes 254
    EXPECT_EQ(lab.context.pixel(2, 10), 0xFFFFFFFFu);   // beyond r + 1: untouched

    // Starts again on an empty picture, where alpha equals the coverage; over white the edge
    // pixels could not be told apart this way.
    fillContext(lab.context, 20, 20);
    p->paintSphere(&lab.context, 10, 10, 3);
    int partial = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint32_t a = lab.context.pixel(x, y) >> 24;
            // Counts the partly covered pixels, which a hard-edged disc would not have.
            partial += a > 0 && a < 255;
        }
    EXPECT_GT(partial, 4);
}

TEST(LitScene, MembersRegisterInChildOrderBeforeDrawing) {
    LitLab lab;
    QV_ViewControl pane(&lab.host, {0, 0, 100, 100});
    auto* primitive = new QV_ViewPrimitive(&lab.host, {0, 0, 10, 10});
    auto* light = new QV_ViewLight(&lab.host, {0, 0, 10, 10});
    auto* other = new QV_ViewControl(&lab.host, {0, 0, 10, 10});
    pane.addControl(primitive, QV_ViewControl::kAllLayers, false);
    pane.addControl(other, QV_ViewControl::kAllLayers, false);
    pane.addControl(light, QV_ViewControl::kAllLayers, false);
    // Left over from before on purpose: the count of 1 further down shows that registering the
    // members first drops what the context held.
    lab.context.addLight(lab.light({0, 0, 1, 1}, 0, 1));
    LogCapture log;
    // Returns the number of lights and primitives; the plain control between them is skipped and
    // not counted.
    EXPECT_EQ(QV_LitScene::registerMembers(&pane, &lab.context), 2);
    EXPECT_EQ(lab.context.getNumLights(), 1);
    EXPECT_EQ(lab.context.getLight(0), light);
    EXPECT_EQ(lab.context.getPrimitive(0), primitive);
    // Registration also prepares the member, so it can be drawn without a call to prepare().
    EXPECT_TRUE(primitive->isPrepared());
    // The primitive is the first child, so it is logged first: the order of the children decides,
    // not lights before primitives.
    EXPECT_LT(log.text().find("adds Primitive"), log.text().find("adds Light"));
}

}  // namespace

}  // namespace LitSceneTests
