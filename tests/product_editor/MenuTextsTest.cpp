// Every menu, overlay and dialog of the product's editor finds its texts in the locale in the default theme
// (MenuWalk.h has the walk), and the scan of the sources for the texts they hand to the locale finds each way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "product_editor/MenuWalk.h"

namespace MenuTextsTests {

namespace {

TEST(ProductEditorMenuTexts, TheSourcesHandTheLocaleTheirTextsInEveryWay) {
    const LiteralTexts literals = literalTextsOfTheSources();
    // Each way was found in use: a way that finds nothing would let its texts pass unchecked.
    for (const char* form : {"look-up", "look-up with an editor", "alert kind", "button list", "flagged alert text",
                             "alert buttons"})
        EXPECT_FALSE(literals.count(form) == 0 || literals.at(form).empty()) << "no literal found as " << form;
    for (const auto& [form, text] : std::vector<std::pair<std::string, std::string>>{
             {"button list", "Stop"}, {"alert buttons", "Show Export Folder..."}, {"look-up", "updating database..."}})
        EXPECT_TRUE(literals.count(form) && literals.at(form).count(text)) << text << " not found as " << form;
}

TEST(ProductEditorMenuTexts, EveryMenuOverlayAndDialogFindsItsTextsInTheDarkTheme) { walkTheme("Dark"); }

}  // namespace

}  // namespace MenuTextsTests
