// The spline editor over a control host without a view manager: it is built, takes its defaults and binds its
// module's curves as it does in the editor.
#include <gtest/gtest.h>

#include "tests/QV_View/Controls/Host/FakeControlHost.h"
#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

namespace SplineEditorOnHostTests {

using SplineEditor = SplineEditorFixtures::BasicSplineEditor<FakeControlHost>;

TEST(SplineEditorOnHost, StartsWithItsDefaults) {
    SplineEditor scene(false);
    QV_UnorderedSplineEditor& e = *scene.editor;
    EXPECT_STREQ(e.getTypeName(), "UnoSplineWave");
    EXPECT_EQ(e.getNumPorts(), 9);
    EXPECT_EQ(e.numPositions, 2);
    EXPECT_EQ(e.moduleDescriptor.numCurves, 2);
    EXPECT_EQ(e.activeController, e.editController);
}

}  // namespace SplineEditorOnHostTests
