#include <gtest/gtest.h>

#include "QV_View/QV_Rect.h"

TEST(QV_Rect, FromPointsAndInclude) {
    QV_Rect r = QV_Rect::fromPoints({3.0f, -1.0f}, {1.0f, 2.0f});
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.y, -1.0f);
    EXPECT_EQ(r.w, 2.0f);
    EXPECT_EQ(r.h, 3.0f);

    const QV_Rect dot = QV_Rect::fromPoints({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(dot.w, 0.0f);
    EXPECT_EQ(dot.h, 0.0f);

    r.include({2.0f, 0.0f});  // inside: unchanged
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.w, 2.0f);
    r.include({-1.0f, 4.0f});  // left and below: the far edges stay put
    EXPECT_EQ(r.x, -1.0f);
    EXPECT_EQ(r.w, 4.0f);
    EXPECT_EQ(r.y, -1.0f);
    EXPECT_EQ(r.h, 5.0f);
    r.include({3.0f, -1.0f});  // on the far edge: already held
    EXPECT_EQ(r.w, 4.0f);
}
