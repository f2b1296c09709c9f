#pragma once
// A control drawn through the bitmap form of the host context at GUI scale 1 and 2, over a near-black ground with
// DejaVu Sans 9 as the context's font, and compared with its golden images of the area.
#include <gtest/gtest.h>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"

inline void expectControlGolden(const char* area, const char* name, QV_ViewControl& view) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const QV_Rect bounds = view.getBounds();
    for (int scale : {1, 2}) {
        const int w = int(bounds.w), h = int(bounds.h);
        QV_CG_Context bitmap(w * scale, h * scale);
        bitmap.setScale(float(scale), float(w * scale), float(h * scale));
        bitmap.setColour(0x101010FFu);
        bitmap.fillRect({0, 0, float(w), float(h)});
        bitmap.setFont(&font);
        bitmap.setFontSize(9.0f);
        bitmap.setTextAntialiasing(true);
        view.draw(&bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, area, name, scale)) << name << " @" << scale << "x";
    }
}
