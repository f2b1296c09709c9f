#pragma once
// A control drawn through the bitmap form of the host context at GUI scale 1 and 2, over a near-black ground with
// DejaVu Sans 9 as the context's font, and compared with its golden images of the area.
#include <gtest/gtest.h>

#include <functional>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"

// What `paint` draws into the bounds' size (the bounds at the origin), against the area's golden images.
inline void expectPaintedGolden(const char* area, const char* name, const QV_Rect& bounds,
                                const std::function<void(QV_Context*)>& paint) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    for (int scale : {1, 2}) {
        const int w = int(bounds.w), h = int(bounds.h);
        QV_CG_Context bitmap(w * scale, h * scale);
        bitmap.setScale(float(scale), float(w * scale), float(h * scale));
        bitmap.setColour(0x101010FFu);
        bitmap.fillRect({0, 0, float(w), float(h)});
        bitmap.setFont(&font);
        bitmap.setFontSize(9.0f);
        bitmap.setTextAntialiasing(true);
        paint(&bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, area, name, scale)) << name << " @" << scale << "x";
    }
}

inline void expectControlGolden(const char* area, const char* name, QV_ViewControl& view) {
    expectPaintedGolden(area, name, view.getBounds(), [&view](QV_Context* context) { view.draw(context); });
}
