// The matrix rack's rows hold every text the engine can put in them: each value display of a slot row is measured
// with the drawing context's own text width, for every value its parameter can take, at scale 1 and 2, and says it
// in words; a button of the row that draws a label is measured the same way, and the delete button shows its icon,
// not a label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "product_editor/ModRoutingRig.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/ShownWords.h"

namespace {

using namespace ProductEditor;

// A text context at a GUI scale: widths come back in device pixels, as the editor's window measures them.
struct ScaledContext {
    explicit ScaledContext(float scale) : context(int(64 * scale), int(16 * scale)), scale(scale) {
        context.setScale(scale, 64 * scale, 16 * scale);
    }
    // The width in points that the text takes in the font and size given.
    float widthOf(const std::string& text, QV_Font* font, float size) {
        context.setFont(font);
        context.setFontSize(size);
        return context.measureText(text.c_str()) / scale;
    }
    QV_CG_Context context;
    float scale;
};

// Every text the display can draw: each value of its range (or each entry of its named list), and for a target
// selector the name of every parameter a slot can target, as the display itself writes it for its width.
std::vector<std::string> everyText(QV_View_Display& display, QV_View_Interface& view, QV_Context& context) {
    std::vector<std::string> texts;
    const float kept = display.value;
    const QV_ParameterPort* port = display.getPort(QV_View_Display::kIntegerPort);
    const QV_ParameterInfo* parameter = port ? port->parameter : nullptr;
    if (parameter && parameter->style == QV_ParamStyle::k_target) {
        display.value = -1.0f;
        texts.push_back(display.getDrawnText(&context, display.getBounds().w));
        for (int32_t p = 0; p < view.getNumParameters(); ++p)
            if (const QV_ParameterInfo* target = view.getParameterInfo(p);
                target && (target->flags & QV_ParamFlag::k_assignable) != 0) {
                display.value = float(target->ParamID);
                texts.push_back(display.getDrawnText(&context, display.getBounds().w));
            }
    } else if (!display.valueNames.empty()) {
        texts = display.valueNames;
    } else if (display.namedList) {
        for (const QV_NamedEntryRegistry::Item& item : display.namedList->items)
            if (item.key >= 0) {
                display.value = float(item.key);
                texts.push_back(display.getDrawnText(&context, display.getBounds().w));
            }
    }
    display.value = kept;
    return texts;
}

QV_ViewControl* firstRow(EditorHarness::Harness& harness) {
    auto* rack = dynamic_cast<QV_View_ModMatrixRack::Control*>(controlNamed(harness, "ModMatrixRack"));
    return rack ? rack->findMember("MM1", 3) : nullptr;
}

TEST(ProductEditorModRows, EveryValueTextOfEveryMatrixColumnFitsItsCell) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_ViewControl* row = firstRow(*opened.harness);
    ASSERT_NE(row, nullptr);
    QV_View_Interface& view = *opened.harness->host()->getViewInterface();
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE("scale " + std::to_string(int(scale)));
        ScaledContext measure(scale);
        int displays = 0, measured = 0;
        std::string overflows, identifiers;
        visitControls(row->getFirstChildControl(), [&](QV_ViewControl& control) {
            const float room = control.getBounds().w;
            auto check = [&](const std::string& text, float width) {
                ++measured;
                if (width > room)
                    overflows += std::string(control.getName()) + ": \"" + text + "\" is " + std::to_string(width) +
                                 " wide in " + std::to_string(room) + "\n";
            };
            if (auto* display = dynamic_cast<QV_View_Display*>(&control)) {
                ++displays;
                const std::vector<std::string> texts = everyText(*display, view, measure.context);
                EXPECT_FALSE(texts.empty()) << control.getName() << " has no value texts";
                for (const std::string& text : texts) {
                    check(text, measure.widthOf(text, display->getFont(), display->getFontSize()));
                    // The engine's keys ("OSC1: Pan") are not what the row says.
                    if (scale == 1.0f && looksLikeAnIdentifier(text))
                        identifiers += std::string(control.getName()) + ": \"" + text + "\"\n";
                    // A target's name that had to lose its front to fit is a column too narrow as well.
                    if (text.rfind("...", 0) == 0) overflows += std::string(control.getName()) + ": \"" + text + "\" was shortened\n";
                }
            } else if (auto* button = dynamic_cast<QV_View_Button*>(&control);
                       button && button->getColour(2) && button->getColour(2)->getAlpha() >= 0.01f) {
                // A button draws its label in the context's current font: the skin's font, or the fallback.
                const auto* rowFont = dynamic_cast<QV_View_Display*>(QV_GuiObject::findObjectByName(row, "MM1 SlotSource"));
                for (const char* label : {button->getOffLabel(), button->getOnLabel()})
                    for (QV_Font* font : {rowFont ? rowFont->getFont() : nullptr, static_cast<QV_Font*>(nullptr)})
                        check(label, measure.widthOf(label, font, button->fontSize));
            }
        });
        // "Source", "Via" and six per destination.
        EXPECT_EQ(displays, 14);
        EXPECT_GT(measured, 100);
        EXPECT_EQ(overflows, "") << "texts wider than their cell";
        EXPECT_EQ(identifiers, "") << "texts that are the code's names, not words";
    }
}

TEST(ProductEditorModRows, TheDeleteButtonShowsItsIconAndNoLabel) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_ViewControl* row = firstRow(*opened.harness);
    ASSERT_NE(row, nullptr);
    auto* button = dynamic_cast<QV_View_Button*>(QV_GuiObject::findObjectByName(row, "MM1 SlotDeleteButton"));
    ASSERT_NE(button, nullptr);
    // Colour slots: 0 the fill, 2 the label, 3 the lit fill, 4 the lit label.
    auto clear = [&](int slot) {
        const QV_Colour* colour = button->getColour(slot);
        return !colour || colour->getAlpha() < 0.01f;
    };
    EXPECT_TRUE(clear(0)) << "a fill would cover the icon";
    EXPECT_TRUE(clear(2) && clear(4)) << "the button would draw its state text, \"Off\" or \"On\"";
    EXPECT_NE(button->getGraphic(2), nullptr) << "no icon while pressed";
    EXPECT_NE(button->getGraphic(3), nullptr) << "no icon";
}

// A user routes two sources to the pitch, then clicks the first row's cross: the second routing moves up into
// the first slot and the second slot is free again.
TEST(ProductEditorModRows, TheDeleteButtonRemovesItsSlotAndMovesTheNextUp) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ASSERT_EQ(ModRouting::routeTwoSourcesToPitch(harness), "");
    const float envelope = harness.parameterValue("MM2:Source").value_or(-1.0f);
    ASSERT_GT(envelope, 0.0f);
    ASSERT_TRUE(ModRouting::showPage(harness, "MOD"));
    harness.tick(3);
    ModRouting::settleAnimations(harness);
    QV_ViewControl* cross = controlNamed(harness, "MM1 SlotDeleteButton");
    ASSERT_TRUE(cross && cross->isVisible(true));
    const vecT<float> at = ModRouting::centreOf(*cross);
    const std::string click = "press " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "\nrelease " +
                              std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "\ntick 6\n";
    EXPECT_EQ(harness.run(click), "");
    EXPECT_EQ(harness.parameterValue("MM1:Source").value_or(-1.0f), envelope);
    EXPECT_EQ(harness.parameterValue("MM2:Source").value_or(-1.0f), 0.0f);
    EXPECT_LT(harness.parameterValue("MM2:Dest1").value_or(0.0f), 0.0f);
}

// A user routes two sources to the pitch and turns each row's depth on the MOD page: the knob is on show in its row,
// a drag upwards raises that slot's depth and no other, and with Shift held the same drag moves it less.
TEST(ProductEditorModRows, EachRoutedRowsDepthKnobShowsAndDragsItsSlot) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ASSERT_EQ(ModRouting::routeTwoSourcesToPitch(harness), "");
    ASSERT_TRUE(ModRouting::showPage(harness, "MOD"));
    harness.tick(3);
    ModRouting::settleAnimations(harness);
    for (const std::string slot : {"MM1", "MM2"}) {
        SCOPED_TRACE(slot);
        QV_ViewControl* knob = controlNamed(harness, (slot + " SlotDepth1").c_str());
        ASSERT_TRUE(knob && knob->isVisible(true)) << "the row shows no depth";
        const std::string other = slot == "MM1" ? "MM2:Depth1" : "MM1:Depth1";
        const float otherBefore = harness.parameterValue(other).value_or(-1000.0f);
        float moved[2] = {};
        for (int shift = 0; shift < 2; ++shift) {
            const float before = harness.parameterValue(slot + ":Depth1").value_or(-1000.0f);
            const vecT<float> at = ModRouting::centreOf(*knob);
            const std::string x = std::to_string(int(at.x)), y = std::to_string(int(at.y));
            const std::string keys = shift ? " shift" : "";
            // The presses lie well apart: a second press on the spot soon after the first is a double click.
            EXPECT_EQ(harness.run("tick 40\npress " + x + " " + y + keys + "\ndrag " + x + " " + std::to_string(int(at.y) - 10) +
                                  keys + "\ndrag " + x + " " + std::to_string(int(at.y) - 20) + keys + "\nrelease " +
                                  x + " " + std::to_string(int(at.y) - 20) + keys + "\ntick 2\n"),
                      "");
            moved[shift] = harness.parameterValue(slot + ":Depth1").value_or(-1000.0f) - before;
        }
        EXPECT_GT(moved[0], 0.0f) << "a drag upwards left the depth";
        EXPECT_GT(moved[1], 0.0f) << "a Shift drag upwards left the depth";
        EXPECT_LT(moved[1], moved[0]) << "Shift moves the depth no finer";
        EXPECT_EQ(harness.parameterValue(other).value_or(-1000.0f), otherBefore) << "another slot's depth moved";
    }
}

}  // namespace
