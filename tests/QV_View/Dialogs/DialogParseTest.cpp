/*
 * Parses small JSON dialog descriptions and compares both the resulting control tree and the log
 * with what is expected. Two tests are tables: each row is parsed under its own LogCapture, so a
 * message from one row can neither satisfy nor spoil another. The first table holds faulty or
 * unusual descriptions with an empty values map, the second shows what the values map and the
 * translator change. Two shorter tests cover the nesting limit and the one-line text for a
 * control. No dialog is opened; only the parsed description is examined.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "QV_View/Dialogs/QV_DialogParse.h"
#include "support/LogCapture.h"

namespace DialogParseTests {

namespace {

using QV_Dialog::ControlType;
using QV_Dialog::DialogDescription;
using QV_Dialog::Values;
using json = nlohmann::json;

// Text that is not JSON throws in json::parse before parseDescription is reached, so a description
// here must be well-formed JSON however wrong it is as a dialog. The fixed name "Test" is the one
// that turns up in the expected messages.
DialogDescription parse(const std::string& text, const Values& values = {},
                        const QV_Dialog::Translator& translator = nullptr) {
    return QV_Dialog::parseDescription(json::parse(text), "Test", values, translator);
}

// A dialog whose root VStack holds the given controls.
std::string inStack(const std::string& controls) {
    // The controls are pasted in as raw JSON, so the caller may pass an array or a single object.
    // With [{"Type": "Spacer"}] the spacer becomes root.children[0].
    return R"({"Type": "Dialog", "Controls": {"Type": "VStack", "Controls": )" + controls + "}}";
}

TEST(DialogParse, FaultyDescriptionsAreLoggedAndParsingGoesOn) {
    // A null logged means the row must log nothing at all; otherwise it is the message without its
    // line end. An empty check means the message is all that is tested.
    struct Case {
        const char* what;
        std::string description;
        const char* logged;
        std::function<void(const DialogDescription&)> check;
    };
    const Case cases[] = {
        {"names are exact", inStack(R"([{"Type": "VStack "}, {"Type": "vstack", "Controls": [{"Type": "Label",
            "Text": "inner"}]}, {"Type": "Label", "Text": "kept"}])"),
         "ERROR(dialog): Dialog contains controls without Type field.",
         [](const DialogDescription& d) {
             // Three controls went in. "VStack " with its trailing blank and "vstack" in lower
             // case match no type, and the second takes its inner label with it, so one child
             // remains.
             ASSERT_EQ(d.root.children.size(), 1u);
             EXPECT_EQ(d.root.children[0].text, "kept");
         }},
        {"one object as controls", inStack(R"({"Type": "Label", "Text": "only"})"), nullptr,
         [](const DialogDescription& d) { EXPECT_EQ(d.root.children.size(), 1u); }},
        {"two roots", R"({"Type": "Dialog", "Controls": [{"Type": "VStack"}, {"Type": "HStack"}]})",
         "ERROR(dialog): dialog 'Test' needs exact one root control.",
         [](const DialogDescription& d) {
             // The dialog keeps its own type although its root is refused: with two entries
             // neither is picked, and the root stays Unknown.
             EXPECT_EQ(d.type, QV_Dialog::Type::Dialog);
             EXPECT_EQ(d.root.type, ControlType::Unknown);
         }},
        {"button without action", inStack(R"([{"Type": "Button", "Text": "OK"}])"),
         "NOTE(dialog): Button 'OK' has no action. Will use name as action.",
         [](const DialogDescription& d) { EXPECT_EQ(d.root.children.at(0).action, "OK"); }},
        {"button without both", inStack(R"([{"Type": "Button"}])"), "ERROR(dialog): Button '' requires name & action.",
         [](const DialogDescription& d) { EXPECT_FALSE(d.root.children.at(0).action); }},
        {"label without text", inStack(R"([{"Type": "Label"}])"), "ERROR(dialog): Label requries name.", nullptr},
        {"check box without tag", inStack(R"([{"Type": "CheckBox", "Text": "Keep"}])"),
         "ERROR(dialog): CheckBox 'Keep' requires tag.", nullptr},
        {"size on a label", inStack(R"([{"Type": "Label", "Text": "a", "MaxTextSize": 5}])"),
         "ERROR(dialog): Only (Multiline)TextInput can have key 'MaxTextSize'.",
         [](const DialogDescription& d) { EXPECT_EQ(d.root.children.at(0).maxTextSize, 5); }},
        {"padding number", inStack(R"([{"Type": "Spacer", "Padding": 4}])"), nullptr,
         [](const DialogDescription& d) {
             // A single number stands for all four sides. The assertion comes first because
             // reading through an empty optional would be undefined.
             const auto& p = d.root.children.at(0).padding;
             ASSERT_TRUE(p);
             EXPECT_EQ(p->leading, 4.0f);
             EXPECT_EQ(p->trailing, 4.0f);
             EXPECT_EQ(p->top, 4.0f);
             EXPECT_EQ(p->bottom, 4.0f);
         }},
        {"padding fraction", inStack(R"([{"Type": "Spacer", "Padding": 4.5}])"),
         "ERROR(dialog): element for key Padding is neither object nor number",
         [](const DialogDescription& d) { EXPECT_FALSE(d.root.children.at(0).padding); }},
        {"padding half object", inStack(R"([{"Type": "Spacer", "Padding": {"Leading": 1, "Top": 2}}])"),
         "ERROR(dialog): object for key Padding requires int member for keys Leading, Trailing, Top, Bottom.",
         [](const DialogDescription& d) { EXPECT_FALSE(d.root.children.at(0).padding); }},
        {"sizes", inStack(R"([{"Type": "Spacer", "Width": 120.0, "Height": "20", "TabIndex": 3, "HAlign": "left",
            "VAlign": "Trailing"}])"), nullptr,
         [](const DialogDescription& d) {
             // 120.0 is a JSON fraction and "20" a string; neither counts as a size, and both are
             // passed over without a message, while a fractional padding is logged. "left" gives
             // no alignment, "Trailing" does.
             const auto& c = d.root.children.at(0);
             EXPECT_FALSE(c.width);
             EXPECT_FALSE(c.height);
             EXPECT_EQ(c.tabIndex, 3);
             EXPECT_FALSE(c.hAlign);
             EXPECT_EQ(c.vAlign, QV_Dialog::Alignment::Trailing);
         }},
        {"negative size", inStack(R"([{"Type": "Spacer", "Width": -5}])"),
         "ERROR(dialog): negative Width in Test counts as absent.",
         [](const DialogDescription& d) { EXPECT_FALSE(d.root.children.at(0).width); }},
        {"boolean value and default",
         inStack(R"([{"Type": "CheckBox", "Tag": "k", "Value": true, "Default": true}])"), nullptr,
         [](const DialogDescription& d) {
             // A JSON boolean is kept as the text "true", the same form a value from the map has.
             EXPECT_EQ(d.root.children.at(0).value, "true");
             EXPECT_TRUE(d.root.children.at(0).isDefault());
         }},
        {"alert", R"({"Type": "Alert", "Controls": {"Type": "VStack"}})",
         "ERROR(dialog): type QV_Dialog::Type::Alert not implemented.",
         [](const DialogDescription& d) {
             // The type name is recognised but refused, and the well-formed stack below it is
             // dropped as well.
             EXPECT_EQ(d.type, QV_Dialog::Type::Unknown);
             EXPECT_EQ(d.root.type, ControlType::Unknown);
         }},
        {"no type", R"({"Controls": {"Type": "VStack"}})", "ERROR(dialog): dialog description Test has no type.",
         [](const DialogDescription& d) { EXPECT_EQ(d.root.type, ControlType::Unknown); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const DialogDescription description = parse(c.description);
        if (c.logged) {
            // The added line end makes the expected text reach the end of its message, so a longer
            // message with the same beginning doesn't match. Further messages in the same row are
            // tolerated.
            EXPECT_TRUE(log.contains(std::string(c.logged) + "\n")) << log.text();
        } else {
            EXPECT_EQ(log.text(), "");
        }
        // Calling an empty std::function would throw. A failed assertion inside a check only
        // leaves that lambda, so the remaining rows still run.
        if (c.check) c.check(description);
    }
}

TEST(DialogParse, DeepTreesAreCutAtTheNestingLimit) {
    std::string text = R"({"Type": "Label", "Text": "leaf"})";
    // Builds from the leaf outwards: each pass makes the text so far the single child of a new
    // stack. After 40 passes the label lies below 40 stacks, beyond the limit of 32.
    for (int depth = 0; depth < 40; ++depth)
        text = std::string(R"({"Type": ")") + (depth % 2 ? "HStack" : "VStack") + R"(", "Controls": )" + text + "}";
    LogCapture log;
    const DialogDescription description = parse(R"({"Type": "Dialog", "Controls": )" + text + "}");
    EXPECT_TRUE(log.contains("ERROR(dialog): dialog 'Test' nests controls deeper than 32; the deeper ones are dropped."));
    int depth = 0;
    // Counts steps from parent to first child, not controls. A chain of 32 controls has 31 steps,
    // hence the minus one below.
    for (const QV_Dialog::ControlDescription* c = &description.root; !c->children.empty(); c = &c->children[0]) ++depth;
    EXPECT_EQ(depth, QV_Dialog::kMaxNesting - 1);
}

TEST(DialogParse, TheValuesMapFillsTextsSizesValuesAndAsksForTranslation) {
    // The prefix makes a translated text recognisable: "k" comes out as "T:k" only if the
    // translator was called.
    const auto translate = [](const std::string& text) { return "T:" + text; };
    // An empty text or value is not compared, but size is compared even when empty, so each row
    // must state the size it expects, including none.
    struct Case {
        const char* what;
        const char* control;
        Values values;
        std::optional<std::string> text;
        std::optional<int32_t> size;
        std::optional<std::string> value;
        const char* logged;
    };
    // Map keys are the control's tag plus a suffix, as in NameText or NameSize. Sizes are read the
    // way stoi does: " 64 bytes" gives 64, while "x" and 99999999999 fail and leave the
    // description's own size, 10 or none. The logged word "stoi" is the exception text of
    // libstdc++. For translation, a boolean in the description outranks the map.
    const Case cases[] = {
        {"text supplied", R"({"Type": "TextInput", "Tag": "Name"})", {{"NameText", "abc"}}, "abc", {}, {}, nullptr},
        {"text replaced", R"({"Type": "TextInput", "Tag": "Name", "Text": "old"})", {{"NameText", "new"}}, "new", {},
         {}, nullptr},
        {"size given", R"({"Type": "TextInput", "Tag": "Name", "MaxTextSize": 10})", {{"NameSize", " 64 bytes"}}, {},
         64, {}, nullptr},
        {"size not a number", R"({"Type": "TextInput", "Tag": "Name", "MaxTextSize": 10})", {{"NameSize", "x"}}, {},
         10, {}, "ERROR(dialog): MaxTextSize parameter error: stoi\n"},
        {"size too large", R"({"Type": "TextInput", "Tag": "Name"})", {{"NameSize", "99999999999"}}, {}, {}, {},
         "ERROR(dialog): MaxTextSize parameter error: stoi\n"},
        {"boolean false wins", R"({"Type": "Label", "Tag": "L", "Text": "k", "TranslateText": false})",
         {{"LTranslateText", "true"}}, "k", {}, {}, nullptr},
        {"asked by the map", R"({"Type": "Label", "Tag": "L", "Text": "k"})", {{"LTranslateText", "true"}}, "T:k", {},
         {}, nullptr},
        {"only exactly true", R"({"Type": "Label", "Tag": "L", "Text": "k"})", {{"LTranslateText", "TRUE"}}, "k", {},
         {}, nullptr},
        {"boolean true", R"({"Type": "Label", "Text": "k", "TranslateText": true})", {}, "T:k", {}, {}, nullptr},
        {"value replaced", R"({"Type": "CheckBox", "Tag": "Keep", "Value": false})", {{"KeepValue", "true"}}, {}, {},
         "true", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // The translator is passed for every row, so rows that don't ask for translation also show
        // that their text stays untouched.
        const DialogDescription d = parse(inStack(std::string("[") + c.control + "]"), c.values, translate);
        ASSERT_EQ(d.root.children.size(), 1u);
        const QV_Dialog::ControlDescription& control = d.root.children[0];
        if (c.text) {
            EXPECT_EQ(control.text, c.text);
        }
        EXPECT_EQ(control.maxTextSize, c.size);
        if (c.value) {
            EXPECT_EQ(control.value, c.value);
        }
        if (c.logged) {
            // The whole log is compared, so a second message would fail the row. Rows without an
            // expected message leave the log unexamined.
            EXPECT_EQ(log.text(), c.logged);
        }
    }
}

TEST(DialogParse, ControlsAreDescribedByTypeTextAndTag) {
    const DialogDescription d = parse(inStack(R"([{"Type": "CheckBox", "Text": "Keep", "Tag": "k"},
        {"Type": "Spacer"}, {"Type": "TextInput", "Tag": "Name"}])"));
    ASSERT_EQ(d.root.children.size(), 3u);
    // Text follows a colon in quotes and the tag stands in brackets; a missing part takes its
    // punctuation with it, as the next two lines show.
    EXPECT_EQ(QV_Dialog::describeControl(d.root.children[0]), "CheckBox:'Keep' [k]");
    EXPECT_EQ(QV_Dialog::describeControl(d.root.children[1]), "Spacer");
    EXPECT_EQ(QV_Dialog::describeControl(d.root.children[2]), "TextInput [Name]");
    // A value without a name yields an empty string, not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(QV_Dialog::controlTypeName(ControlType(11)), "");
}

}  // namespace

}  // namespace DialogParseTests
