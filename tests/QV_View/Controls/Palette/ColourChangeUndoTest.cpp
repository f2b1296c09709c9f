/*
 * Checks the undo step for colours, first directly and then through an edit-menu field that
 * records one itself. A step takes the colour's state when it is constructed, so it has to exist
 * before the change. Commit then compares and tells whether anything worth undoing happened, and
 * undo and redo switch between the two states.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Palette/QV_Colour_ChangeUndo.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace ColourChangeUndoTests {

TEST(ColourChangeUndo, CommitSeesChangesAndUndoRedoRestoreThem) {
    MenuPicking::PickingEditor editor;
    QV_Colour* colour = editor.colour("Lime", 0x00FF00FF);
    QV_Colour element(&editor.host, "Inner", 0x000000FF);
    struct Case {
        const char* what;
        void (*change)(QV_Colour*);
        bool changed;
    };
    // A new location alone does not count as a change for this step, while an alpha that differs
    // by 0.001 already does.
    const Case cases[] = {
        {"nothing", [](QV_Colour*) {}, false},
        {"location only", [](QV_Colour* c) { c->setLocation(0.5f); }, false},
        {"a channel", [](QV_Colour* c) { c->setRGBA(0.0f, 1.0f, 0.0f, 0.999f); }, true},
        {"the name", [](QV_Colour* c) { c->setName("Lemon"); }, true},
        {"deleted", [](QV_Colour* c) { c->setStatusFlags(false, true, false); }, true},
    };
    for (const Case& c : cases) {
        // Each round starts from the same colour, since the case before may have renamed or
        // deleted it. The reset comes before the step is built, so it is not taken for a change.
        colour->setRGBA(0.0f, 1.0f, 0.0f, 1.0f);
        colour->setName("Lime");
        colour->setStatusFlags(true, false, false);
        QV_Colour_ChangeUndo step(colour, "Step");
        c.change(colour);
        EXPECT_EQ(step.commit(), c.changed) << c.what;
    }

    // A delete as the colour commands make it, undone and redone.
    colour->setRGBA(0.0f, 1.0f, 0.0f, 1.0f);
    colour->setName("Lime");
    colour->setStatusFlags(true, false, false);
    QV_Colour_ChangeUndo step(colour, "Delete Colour");
    EXPECT_STREQ(step.getName(), "Delete Colour");
    colour->setStatusFlags(false, true, false);
    colour->setName("- deleted -");
    colour->setRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(step.commit());
    step.undo();
    EXPECT_STREQ(colour->getName(), "Lime");
    EXPECT_EQ(colour->getRGBA(), (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_TRUE(colour->isActive());
    EXPECT_TRUE(colour->isAlive());
    step.redo();
    EXPECT_STREQ(colour->getName(), "- deleted -");
    EXPECT_FALSE(colour->isAlive());
    EXPECT_EQ(colour->getAlpha(), 0.0f);
}

// The edit-menu field of a colour component records one step per press, which the editor's undo takes back.
TEST(ColourChangeUndo, ColourComponentFieldRecordsItsStep) {
    MenuPicking::PickingEditor editor;
    QV_Colour* colour = editor.colour("Red", 0x800000FF);
    auto* field = editor.make<QV_View_EditMenus>("EditMenus", {10, 10, 64, 12});
    field->bindColourComponent(editor.root, colour, 0);
    // Red starts at 0x80 of 0xFF, about 0.5, which leaves the drag room to change it in either
    // direction.
    const float before = colour->getRed();
    ASSERT_TRUE(field->mouseDown({20, 15}, 0));
    field->mouseDrag({60, 15}, 0);
    field->mouseUp({60, 15}, 0);
    // The step must be closed before it can be read from the history and undone.
    editor.host.closeUndoStep();
    ASSERT_NE(colour->getRed(), before);
    ASSERT_NE(editor.host.getUndoHistory().getFirstStep(), nullptr);
    EXPECT_STREQ(editor.host.getUndoHistory().getFirstStep()->getName(), "Change Colour Component");
    editor.host.undo();
    EXPECT_EQ(colour->getRed(), before);
}

}  // namespace ColourChangeUndoTests
