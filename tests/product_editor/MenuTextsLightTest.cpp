// Every menu, overlay and dialog of the product's editor finds its texts in the locale in the Light theme
// (MenuWalk.h has the walk): a topic of its own, beside the default theme's, each walk taking a minute at load.
#include <gtest/gtest.h>

#include "product_editor/MenuWalk.h"

namespace MenuTextsTests {

namespace {

TEST(ProductEditorMenuTexts, EveryMenuOverlayAndDialogFindsItsTextsInTheLightTheme) { walkTheme("Light"); }

}  // namespace

}  // namespace MenuTextsTests
