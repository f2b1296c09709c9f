/*
 * Drives one value field through each kind of binding it offers and checks both what the field
 * shows and what it writes. A test builds a rig, binds the field to an int, colour, text,
 * attribute, graphic or parameter, then calls the mouse handlers directly; a later bind call
 * replaces the earlier one. Menus need no user: the host records the entries it was asked to show
 * and chooses the one whose text equals pick, so pick has to be set before the press. Edits reach
 * the bound variable or control slot, and the owner control hears of them through an attribute
 * message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/EditTools/LabGraphic.h"

namespace EditMenusTests {

using ControlFixtures::TableControl;
using Texts = std::vector<std::string>;

namespace {
// An owner that keeps the attribute changes it hears.
class FieldOwner : public TableControl {
public:
    FieldOwner(QV_ControlHost* host, const QV_Rect& bounds, Tables tables = {}) : TableControl(host, bounds, std::move(tables)) {}
    // Records the change before the base class handles it, and passes every message on. The
    // pointer is the address of the edited value; the tests only compare it.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kAttributeChanged) applied.push_back(data);
        TableControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<void*> applied;
};

// The field covers x 10 to 74 and y 10 to 22, so the point {12, 12} used for most presses lies
// inside it. The owner has two colour slots, Fill and Frame, and no parameter ports or graphic
// slots; tests that need those add an owner of their own.
struct FieldRig : MenuPicking::PickingEditor {
    FieldRig() : PickingEditor({0, 0, 400, 300}) {
        field = make<QV_View_EditMenus>("EditMenus", {10, 10, 64, 12});
        owner = new FieldOwner(&host, {100, 100, 20, 20}, ControlFixtures::ControlTables{{}, {}, {"Fill", "Frame"}, {}});
        root->addControl(owner, QV_ViewControl::kAllLayers, false);
    }
    QV_View_EditMenus* field = nullptr;
    FieldOwner* owner = nullptr;
};

// Names are counted from the lower limit of the bound range, not from zero: with a range starting
// at 2, value 2 takes index 0 and value 4 takes index 2.
const QV_View_EditMenus::NameCell kTwoToFour[] = {"two", "three", "four"};
}  // namespace

TEST(EditMenusField, IntFlipsDragsInFiveStepsAndLimitsWheelSteps) {
    FieldRig rig;
    ASSERT_NE(rig.field, nullptr);
    int32_t value = 0;
    // The last two arguments are the limits. With the range 0 to 1 a press flips the value instead
    // of starting a drag.
    rig.field->bindInt(rig.owner, nullptr, &value, nullptr, 0, 0, 1);
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_EQ(value, 1);
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_EQ(value, 0);
    // Two presses give two messages, one for each flip.
    ASSERT_EQ(rig.owner->applied.size(), 2u);
    EXPECT_EQ(rig.owner->applied[0], &value) << "every apply names the bound int";

    int32_t count = 10;
    rig.field->bindInt(rig.owner, nullptr, &count, nullptr, 0, 0, 100);
    // With a range wider than a switch the press only sets the start of the drag, here y 50. The
    // handler is called directly, so it does not matter that the point lies below the field.
    EXPECT_TRUE(rig.field->mouseDown({12, 50}, 0));
    rig.field->mouseDrag({12, 38}, 0);
    EXPECT_EQ(count, 12) << "12 px up: two steps, 2 px pending";
    // From y 38 to 36 adds 2 px to the 2 px left over. The sum of 4 is still short of the 5 px a
    // step takes, so the value must wait while the remainder is kept.
    rig.field->mouseDrag({12, 36}, 0);
    EXPECT_EQ(count, 12);
    rig.field->mouseDrag({12, 35}, 0);
    EXPECT_EQ(count, 13) << "the pending 2 px and 3 more make the next step";

    int32_t spacing = 32;
    // Starts on the upper limit, so the first wheel step up has nowhere to go.
    rig.field->bindInt(rig.owner, nullptr, &spacing, nullptr, 0, 8, 32);
    rig.field->mouseWheel({12, 12}, 0, 1, 0, 0);
    EXPECT_EQ(spacing, 32);
    // Thirty single steps down from 32 would end at 2; the lower limit stops the value at 8.
    rig.field->mouseWheel({12, 12}, 0, -30, 0, 0);
    EXPECT_EQ(spacing, 8);
}

TEST(EditMenusField, NamesCheckTheShownEntryAndOutOfListValuesShowTheNumber) {
    FieldRig rig;
    int32_t value = 2;
    // Three names for the range 2 to 4, one for each value.
    rig.field->bindInt(rig.owner, "Pick", &value, kTwoToFour, 3, 2, 4);
    rig.field->mouseDown({12, 12}, 0);
    ASSERT_EQ(rig.host.shown.size(), 3u);
    EXPECT_TRUE(rig.host.shown[0].checked());
    EXPECT_FALSE(rig.host.shown[2].checked());
    // The id packs the entry's index into the upper 16 bits and the command 27 into the lower
    // ones. The index is 2 for the third entry although that entry stands for the value 4.
    EXPECT_EQ(rig.host.shown[2].id, (2 << 16) | 27);
    rig.host.pick = "four";
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(rig.field->shownValueText(), "four");

    // A list shorter than the range: the value past it shows as a number, never reads beyond the list.
    rig.field->bindInt(rig.owner, nullptr, &value, kTwoToFour, 2, 2, 4);
    // The value is still 4, which is index 2, and only indexes 0 and 1 have names now.
    EXPECT_EQ(rig.field->shownValueText(), "4");
}

TEST(EditMenusField, HueComponentShowsDegreesEditsBroadcastAndCopiesHex) {
    FieldRig rig;
    QV_Colour* colour = rig.colour("picked", 0xFF0000FFu);
    // The shift works on the hue, saturation and value, so these are first derived from the red;
    // updateRGB then carries the result back. Red has hue 0, and 180 degrees further on is cyan.
    colour->updateHSV();
    colour->shiftHSV(180.0f, 0.0f, 0.0f);
    colour->updateRGB();
    // Component 5 is the hue, shown in whole degrees with 360 as its upper limit.
    rig.field->bindColourComponent(rig.owner, colour, 5);
    EXPECT_EQ(rig.field->getShownValue(), 180);
    EXPECT_EQ(rig.field->getMaximum(), 360);
    // The field starts at x 10 and is 64 wide. One pixel in from each side leaves a strip from 11
    // that is 62 wide; 180 of 360 is half of it, 31, and the marker is placed 2 px further left,
    // at 40.
    EXPECT_NEAR(rig.field->markerX(), 11.0f + 31.0f - 2.0f, 0.01f) << "the marker sits at the middle of the strip";

    // Hue 0 with the saturation and value of the cyan kept gives pure red, which shows that
    // editing one component leaves the others as they were.
    rig.field->setShownValue(0);
    rig.field->applyValue();
    EXPECT_NEAR(colour->getRed(), 1.0f, 1e-4f);
    EXPECT_NEAR(colour->getGreen(), 0.0f, 1e-4f);

    // Copying returns the hex text, puts it on the clipboard and is remembered by the field. The
    // paste of an unreadable text further down comes back to this red, not to the green pasted in
    // between.
    EXPECT_EQ(rig.field->copyColour(), "FF0000FF");
    std::optional<std::string> copied = rig.field->controlHost().pasteText(QV_Clipboard::kText, 64);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(*copied, "FF0000FF");

    // Six digits are accepted as well as the eight that a copy writes, which include the alpha.
    rig.field->pasteColour("00FF00");
    EXPECT_NEAR(colour->getGreen(), 1.0f, 1e-4f);
    EXPECT_NEAR(colour->getRed(), 0.0f, 1e-4f);
    rig.field->pasteColour("hello");
    EXPECT_NEAR(colour->getRed(), 1.0f, 1e-4f) << "an unusable text restores the last copy";
    EXPECT_NEAR(colour->getGreen(), 0.0f, 1e-4f);
}

TEST(EditMenusField, AttributesShowTheirPrecisionFlipSwitchesAndResetOnDoubleClick) {
    FieldRig rig;
    float fine = 0.5f, coarse = 0.5f;
    bool on = false;
    // The numbers after the address are the lower limit, the upper limit, the default and the
    // step. The double click below restores the default 0.25.
    rig.field->bindAttribute(rig.owner, QV_View_Property::floatValue("Fine", &fine, 0, 1, 0.25f, 0.005f));
    EXPECT_EQ(rig.field->getMode(), 8);
    // The number of decimals follows the step: 0.005 shows four of them, while the step of 0.01
    // used next shows two.
    EXPECT_EQ(rig.field->shownValueText(), "0.5000");
    rig.field->doubleClick({12, 12}, 0);
    EXPECT_EQ(fine, 0.25f);
    rig.field->bindAttribute(rig.owner, QV_View_Property::floatValue("Coarse", &coarse, 0, 1, 0, 0.01f));
    EXPECT_EQ(rig.field->shownValueText(), "0.50");
    // A hundred steps of 0.01 from 0.5 would reach 1.5, so the upper limit decides the result.
    rig.field->mouseWheel({12, 12}, 0, 100, 0, 0);
    EXPECT_EQ(coarse, 1.0f) << "wheel steps stay within the range";
    // A yes/no attribute behaves like the int with range 0 to 1: one press flips it, and the text
    // follows.
    rig.field->bindAttribute(rig.owner, QV_View_Property::yesNo("Switch", &on, false));
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_TRUE(on);
    EXPECT_EQ(rig.field->shownValueText(), "YES");
}

TEST(EditMenusField, ColourMenuOrderAndPaletteDrops) {
    FieldRig rig;
    QV_Colour* zeta = rig.colour("Zeta", 0x112233FFu);
    QV_Colour* alpha = rig.colour("alpha", 0x445566FFu);
    QV_Colour* defaultText = rig.colour("defaultText", 0x000000FFu);
    QV_Colour* wire = rig.colour("WireC1", 0xFFFFFFFFu);
    QV_Colour* standard = rig.colour("Black", 0x000000FFu);
    // The first flag is handed back unchanged, so the call leaves the colour as active as it was
    // and changes only how it is grouped.
    standard->setStatusFlags(standard->isActive(), true, false);
    // Both pairs go in the wrong way round, zeta before alpha and wire before defaultText, so the
    // order checked below can only come from sorting. Case is ignored: by character code the
    // capital Z of Zeta would come before the small a of alpha.
    const auto order = QV_View_EditMenus::orderColours({zeta, wire, standard, alpha, defaultText});
    EXPECT_EQ(order.standard, std::vector<QV_Colour*>{standard});
    EXPECT_EQ(order.defaults, (std::vector<QV_Colour*>{defaultText, wire}));
    EXPECT_EQ(order.others, (std::vector<QV_Colour*>{alpha, zeta}));

    rig.field->bindColour(rig.owner, 0);
    EXPECT_TRUE(rig.field->acceptsPaletteDrag("Colour"));
    EXPECT_FALSE(rig.field->acceptsPaletteDrag("Graphic"));
    // A drop assigns the colour to the bound slot of the owner, and the field shows the new name
    // without a further poll.
    rig.field->dropPaletteItem(alpha, "Colour");
    EXPECT_EQ(rig.owner->getColour(0), alpha);
    EXPECT_STREQ(rig.field->getShownText(), "alpha");
    // The owner has only slots 0 and 1.
    rig.field->bindColour(rig.owner, 7);
    EXPECT_FALSE(rig.field->mouseDown({12, 12}, 0)) << "a missing slot opens no menu";
    int32_t value = 0;
    rig.field->bindInt(rig.owner, nullptr, &value, nullptr, 0, 0, 4);
    // What may be dropped depends on the current binding: the same field took a colour while it
    // was bound to a colour slot.
    EXPECT_FALSE(rig.field->acceptsPaletteDrag("Colour"));
}

TEST(EditMenusField, TextBindingsKeepTheBindersCapacity) {
    FieldRig rig;
    char buffer[12] = "short";
    // The size counts the terminating zero, so the 12 bytes hold at most 11 characters.
    rig.field->bindText(rig.owner, buffer, sizeof buffer, "Name");
    EXPECT_STREQ(rig.field->getShownText(), "short");
    rig.field->doubleClick({12, 12}, 0);
    EXPECT_EQ(rig.host.field.length, 12);
    // The typed text is longer than the buffer. It must be cut to 11 characters plus the zero, or
    // the write would run past the array.
    rig.host.typeAndEnd("a much longer text than fits", false);
    EXPECT_EQ(std::strlen(buffer), 11u);
}

TEST(EditMenusField, DestroyingWhatAFieldIsBoundToUnbindsIt) {
    FieldRig rig;
    // Made with new instead of through the rig, because the test itself has to delete it while the
    // field is still bound.
    auto* colour = new QV_Colour(&rig.host, "gone", 0x808080FFu);
    rig.field->bindColourComponent(rig.owner, colour, 0);
    delete colour;
    EXPECT_EQ(rig.field->getMode(), 0);
    // Neither call may touch the deleted colour. Mode 0 is the unbound state, in which both have
    // nothing to work on.
    rig.field->timer();
    rig.field->applyValue();

    int32_t value = 3;
    // Not added to the root, so no parent still refers to it when it is deleted below.
    auto* inspected = new FieldOwner(&rig.host, {0, 0, 10, 10});
    rig.field->bindInt(inspected, nullptr, &value, nullptr, 0, 0, 9);
    delete inspected;
    rig.field->mouseWheel({12, 12}, 0, 1, 0, 0);
    EXPECT_EQ(value, 3) << "an unbound field edits only its shown value";
}

TEST(EditMenusField, IterateIsWrittenAfterTheBaseLines) {
    FieldRig rig;
    rig.field->setName("*i*Field");
    // The property is a switch: the text given here is not kept, and the line written further down
    // says yes. The id 1 is written back with it.
    rig.field->setProperty("iterate", 1, "anything");
    EXPECT_TRUE(rig.field->getIterate());
    char* text = nullptr;
    size_t size = 0;
    // The memory stream sets text and size only when it is flushed or closed, so the file is
    // closed before the text is read. The buffer belongs to the caller, who releases it with free.
    FILE* file = open_memstream(&text, &size);
    rig.field->outputProperties(file);
    std::fclose(file);
    // Searches instead of comparing the whole text, since the lines of the base class come first.
    EXPECT_NE(std::string(text).find("\nPROPERTY control='*i*Field' name='iterate' id='1' value='yes'"), std::string::npos);
    std::free(text);
}

TEST(EditMenusField, GraphicMenuOffersNoneTheRememberedGraphicAndEveryGraphic) {
    FieldRig rig;
    // The rig's own owner has no graphic slot, so this one is added with a single slot named Face.
    auto* owner = new FieldOwner(&rig.host, {100, 130, 20, 20}, ControlFixtures::ControlTables{{}, {}, {}, {"Face"}});
    rig.root->addControl(owner, QV_ViewControl::kAllLayers, false);
    QV_CG_Graphic* beta = labGraphic("beta");
    // Added before alpha, so the menu's alphabetical order cannot be the order of adding.
    rig.host.addGraphic(beta);
    rig.host.addGraphic(labGraphic("alpha"));
    rig.field->bindGraphic(owner, 0);
    EXPECT_STREQ(rig.field->getShownText(), " - ");

    rig.host.pick = "beta";
    EXPECT_TRUE(rig.field->mouseDown({12, 12}, 0));
    // The editor's graphic list brings its folder submenus; the entries of the slot's command are the choices.
    auto choices = [&rig] {
        // Reads the latest menu at each call, so the same lambda serves both presses below.
        Texts out;
        for (const MenuPicking::ShownEntry& e : rig.host.shown)
            if (e.id == 4 && !(e.flags & 0x10000)) out.push_back(e.text);
        return out;
    };
    ASSERT_EQ(choices(), (Texts{"None", "alpha", "beta"})) << "slot 0, command 4";
    EXPECT_EQ(owner->getGraphic(0), beta);
    EXPECT_STREQ(rig.field->getShownText(), "beta") << "the field polls once after the menu";

    rig.host.pick = "None";
    rig.field->mouseDown({12, 12}, 0);
    // Beta appears twice: once as the remembered graphic right after None, and once in its place
    // in the alphabetical list. Picking None empties the slot.
    EXPECT_EQ(choices(), (Texts{"None", "beta", "alpha", "beta"})) << "the remembered graphic comes first";
    EXPECT_EQ(owner->getGraphic(0), nullptr);
    EXPECT_STREQ(rig.field->getShownText(), " - ");

    // The host keeps the entries of the last menu, so only the count of menus can show that no
    // further one was opened.
    const int shownBefore = rig.host.menusShown;
    rig.field->bindGraphic(owner, 3);
    EXPECT_FALSE(rig.field->mouseDown({12, 12}, 0)) << "a missing slot opens no menu";
    rig.field->bindGraphic(nullptr, 0);
    EXPECT_FALSE(rig.field->mouseDown({12, 12}, 0));
    EXPECT_EQ(rig.host.menusShown, shownBefore);
}

TEST(EditMenusField, ParameterMenuListsTheModuleAcceptedParametersAndUnassign) {
    FieldRig rig;
    // The port takes parameters of style 1 only, which is what keeps Wave and Shape out of its
    // menu.
    static const int32_t kFloatStyle[] = {1};
    auto& engine = rig.engine;
    engine.moduleNames = {"PCore", "OSC1", "LFO1"};
    // Registers a parameter under the module whose index is given. The extra flags are added to
    // those the fixture sets, and the returned pointer is the engine's own entry, the one a port
    // is connected to.
    auto add = [&](int32_t id, const char* name, int32_t style, int32_t module, uint32_t flags = 0) {
        QV_ParameterInfo info = ControlFixtures::parameter(id, name, name, style);
        info.moduleID = module;
        info.flags |= flags;
        return engine.add(engine.moduleNames[size_t(module)], info);
    };
    add(0, "Volume", 1, 0);
    QV_ParameterInfo* pitch = add(1, "Pitch", 1, 1);
    add(2, "Wave", 0, 1);                              // a style the port does not take
    add(3, "Hidden", 1, 1, QV_ParamFlag::k_internal);  // kept out of the editor's menus
    add(4, "Detune", 1, 1);
    add(5, "Shape", 0, 2);
    auto* owner = new FieldOwner(&rig.host, {100, 130, 20, 20},
                                 ControlFixtures::ControlTables{{ControlFixtures::port(0, "Tune", kFloatStyle, 1)}, {}, {}, {}});
    rig.root->addControl(owner, QV_ViewControl::kAllLayers, false);
    // With -1 no module is chosen by hand, so the menu opens on the module of the connected
    // parameter, OSC1.
    owner->setEditor_SelectedModule(-1);
    ASSERT_TRUE(owner->connectParameterPort(0, pitch));
    rig.field->bindParameter(owner, 0);
    EXPECT_STREQ(rig.field->getShownText(), "OSC1: Pitch");

    LogCapture log;
    // The result is false although a menu was shown, so here the recorded entries are what proves
    // that it opened.
    EXPECT_FALSE(rig.field->mouseDown({12, 12}, 0));
    // The module of the bound parameter is shown: its accepted parameters, then the way to unassign.
    ASSERT_EQ(rig.host.texts(), (Texts{"Module: OSC1", "PCore", "OSC1", "LFO1", "Pitch", "Detune", "Unassign Pitch"}));
    EXPECT_TRUE(rig.host.find("OSC1")->checked());
    // A module entry carries the module's index above the command 7; LFO1 has index 2. The
    // unassign entry checked below needs no index and is the plain command 6.
    EXPECT_EQ(rig.host.find("LFO1")->id, (2 << 16) | 7);
    EXPECT_TRUE(rig.host.find("Pitch")->checked());
    EXPECT_FALSE(rig.host.find("Detune")->checked());
    EXPECT_EQ(rig.host.find("Unassign Pitch")->id, 6);
    EXPECT_NE(log.text().find("UNASSIGN"), std::string::npos);

    rig.host.pick = "Detune";
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_STREQ(rig.field->getShownText(), "OSC1: Detune");

    // A module without parameters the port takes: one disabled entry with the port's name.
    rig.host.pick = "LFO1";
    // Choosing a module changes only which parameters are listed. Detune stays connected, which is
    // why the next menu still offers to unassign it.
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_EQ(owner->getEditor_SelectedModule(), 2);
    rig.host.pick = "Unassign Detune";
    rig.field->mouseDown({12, 12}, 0);
    EXPECT_EQ(rig.host.texts(), (Texts{"Module: LFO1", "PCore", "OSC1", "LFO1", "Tune", "Unassign Detune"}));
    EXPECT_TRUE(rig.host.find("Tune")->disabled());
    EXPECT_EQ(owner->getParamInfo(0), nullptr);
    EXPECT_STREQ(rig.field->getShownText(), " - ");
    owner->setEditor_SelectedModule(-1);

    rig.field->bindParameter(owner, 1);
    EXPECT_FALSE(rig.field->mouseDown({12, 12}, 0));
    // Six is the number of entries in the LFO1 menu above, so the record has not been replaced.
    EXPECT_EQ(rig.host.texts().size(), 6u) << "a missing port opens no menu";
}

}  // namespace EditMenusTests
