// Opening the product's editor in either theme: no binding, type or look-up fault on the way, no error screen,
// and every colour the controls look up under "default" and their slot names defined by the theme.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

TEST(ProductEditorLoad, EitherThemeLoadsWithoutAFaultLine) {
    for (const char* theme : {"", "Light"}) {
        SCOPED_TRACE(*theme ? theme : "default theme");
        OpenedEditor opened = openProductEditor(productOptions(theme));
        ASSERT_TRUE(opened.harness) << opened.error;
        for (const std::string& fault : faultLines()) {
            const size_t at = opened.output.find(fault);
            EXPECT_EQ(at, std::string::npos)
                << fault << " in: " << opened.output.substr(at == std::string::npos ? 0 : at, 200);
        }
        EXPECT_EQ(controlNamed(*opened.harness, "MsgPane"), nullptr) << "the error screen shows";
        // The theme asked for is the one on screen.
        const int32_t current = opened.harness->host()->getCurrentThemeIndex();
        const std::string expected = *theme ? theme : "Dark";
        std::string shown;
        for (int32_t i = 0; const QV_ThemeRecord* record = opened.harness->host()->getTheme(i); ++i)
            if (record->index == current) shown = record->name;
        EXPECT_EQ(shown, expected);
        QV_ViewControl* main = controlNamed(*opened.harness, "MainPane");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->getBounds().w, 1200.0f);
        EXPECT_EQ(main->getBounds().h, 600.0f);
    }
}

TEST(ProductEditorLoad, EveryColourSlotOfEveryControlFindsItsColour) {
    for (const char* theme : {"", "Light"}) {
        SCOPED_TRACE(*theme ? theme : "default theme");
        OpenedEditor opened = openProductEditor(productOptions(theme));
        ASSERT_TRUE(opened.harness) << opened.error;
        std::string missing;
        // The skin's controls: the editor's own root comes before any theme has a colour.
        QV_ViewControl* main = controlNamed(*opened.harness, "MainPane");
        ASSERT_NE(main, nullptr);
        // Rows a control builds for itself are not the skin's: they stay out of the saved script and take the
        // colours their owner hands them from its own slots (checked here) or are left clear to show through.
        std::function<void(QV_ViewControl*)> walk = [&](QV_ViewControl* first) {
            for (QV_ViewControl* control = first; control; control = control->getNextControl()) {
                if (control->getFlags() & QV_GuiObject::kDeletedFlag) continue;
                for (int slot = 0; slot < control->getNumColours(); ++slot)
                    if (!control->getColour(slot))
                        missing += std::string(control->getName()) + " (" + control->getTypeName() + "): default" +
                                   (control->getColourName(slot) ? control->getColourName(slot) : "?") + "\n";
                walk(control->getFirstChildControl());
            }
        };
        walk(main);
        EXPECT_EQ(missing, "");
    }
}

}  // namespace
