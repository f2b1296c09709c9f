// A lit scene (a bevelled box, a cylinder and a sphere under two lights, one soft) and the ball painter, at
// scale 1 and 2 (the scene laid out twice as large in pixels).
#include <gtest/gtest.h>

#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"

namespace LitGoldenTests {

TEST(LitGolden, SceneOfThreePrimitivesAndTwoLights) {
    for (int scale : {1, 2}) {
        // The context itself stays unscaled, so the positions and sizes of the controls carry the
        // factor.
        const float k = float(scale);
        FilterViewMan host;
        // Controls without a colour of their own resolve to this one, here the box, the sphere and
        // the hard light.
        host.add("white", 0xFFFFFFFFu);
        QV_Colour* blue = host.add("blue", 0x4070E0FFu);
        QV_Colour* warm = host.add("warm", 0xFFD0A0FFu);
        SoftwareContext c;
        fillContext(c, 96 * scale, 64 * scale);
        QV_ViewPrimitive box(&host, {4 * k, 36 * k, 60 * k, 24 * k}),
            cylinder(&host, {6 * k, 4 * k, 30 * k, 30 * k}), sphere(&host, {56 * k, 6 * k, 32 * k, 32 * k});
        box.baseShape = QV_ViewPrimitive::kBox;
        box.bevel = 0.5f;
        cylinder.baseShape = QV_ViewPrimitive::kCylinder;
        cylinder.setColour(blue, 0);
        sphere.baseShape = QV_ViewPrimitive::kSphere;
        QV_ViewLight hard(&host, {0, 0, 96 * k, 64 * k}), soft(&host, {0, 0, 96 * k, 64 * k});
        hard.x = -4 * k;
        hard.y = -3 * k;
        hard.z = 9 * k;
        soft.x = 4 * k;
        soft.z = 7 * k;
        soft.size = 8;
        soft.setColour(warm, 0);
        hard.specularity = 0.25f;
        soft.specularity = 0.25f;
        for (QV_ViewPrimitive* p : {&box, &cylinder, &sphere}) p->specular = 20;
        // Lights and primitives are all registered before the first draw. Shading looks up the
        // scene in the context, so a box drawn before the ball was added would lack its shadow.
        c.addLight(&hard);
        c.addLight(&soft);
        for (QV_ViewPrimitive* p : {&box, &cylinder, &sphere}) c.addPrimitive(p);
        for (QV_ViewPrimitive* p : {&box, &cylinder, &sphere}) p->draw(&c);
        EXPECT_TRUE(GoldenImage::matchesReference(c, "lights", "scene", scale)) << scale;
    }
}

TEST(LitGolden, BallPainter) {
    for (int scale : {1, 2}) {
        const float k = float(scale);
        FilterViewMan host;
        host.add("white", 0xFFFFFFFFu);
        SoftwareContext c;
        fillContext(c, 48 * scale, 48 * scale);
        // These bounds don't place the ball: paintSphere takes its own centre and radius, and the
        // ball is never added to the context.
        QV_ViewPrimitive ball(&host, {0, 0, 10, 10});
        ball.setColour(host.add("red", 0xD04030FFu), 0);
        ball.ambient = 0.2f;
        ball.specDepth = 0.6f;
        QV_ViewLight light(&host, {0, 0, 10, 10});
        light.x = -3;
        light.y = -3;
        light.z = -4;
        c.addLight(&light);
        // Centre 24 and radius 20 span 4 to 44 of the 48 pixels, which leaves a margin for the
        // smoothed edge; at scale 2 that is 8 to 88 of 96.
        ball.paintSphere(&c, 24 * k, 24 * k, 20 * k);
        EXPECT_TRUE(GoldenImage::matchesReference(c, "lights", "ball", scale)) << scale;
    }
}

}  // namespace LitGoldenTests
