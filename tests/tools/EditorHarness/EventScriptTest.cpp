// The event script's reader: every command with its arguments and physical modifiers, comments and quotes, and
// bad lines refused with their line number before anything runs.
#include <gtest/gtest.h>

#include "EditorHarness/EventScript.h"

using EditorHarness::CommandKind;
using EditorHarness::parseEventScript;
using Platform::AppKit::Key;
namespace Mod = Platform::AppKit::PhysicalModifier;

// Commands are checked by their position in the script, so a line added in the middle shifts each
// index after it and the expected count; a new command is easiest to add at the end.
TEST(EventScript, ReadsEveryCommand) {
    const auto parse = parseEventScript(
        "# a whole script\n"
        "size 600 400            # editor size in points\n"
        "scale 2\n"
        "script Pindra3.txt\n"
        "tick 10\n"
        "press 120 80 shift\n"
        "rpress 1.5 2 ctrl alt super\n"
        "drag 130 60\n"
        "release 130 60\n"
        "wheel 120 80 0 -1 ctrl\n"
        "key z ctrl\n"
        "key Return\n"
        "key \xc3\xa9\n"
        "menu \"Font/12\"\n"
        "menu -\n"
        "menu 3\n"
        "alert 1\n"
        "dialog Name \"Bass # 2\"\n"
        "dialog press OK\n"
        "drop file preset.kfp 10 20\n"
        "snapshot knob-drag\n"
        "expect param OSC1:Detune 0.75\n"
        "expect log \"say \\\"undo!\\\"\"\n"
        "\n"
        "tick\n");
    ASSERT_TRUE(parse.ok()) << parse.error;
    const auto& c = parse.commands;
    // The script has 25 lines; the opening comment and the blank line yield no command, which
    // leaves 23. This is an assertion that stops the test, since the checks below index up to
    // c[22].
    ASSERT_EQ(c.size(), 23u);
    EXPECT_EQ(c[0].kind, CommandKind::Size);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[0].x, 600);
    EXPECT_EQ(c[0].y, 400);
    EXPECT_EQ(c[1].value, 2.0);
    EXPECT_EQ(c[2].text, "Pindra3.txt");
    EXPECT_EQ(c[3].count, 10);
    EXPECT_EQ(c[4].kind, CommandKind::Press);
    EXPECT_EQ(c[4].modifiers, Mod::kShift);
    EXPECT_EQ(c[5].kind, CommandKind::RightPress);
    EXPECT_EQ(c[5].x, 1.5);
    // Modifiers after the point combine as bits, in any number.
    EXPECT_EQ(c[5].modifiers, Mod::kCtrl | Mod::kAlt | Mod::kSuper);
    EXPECT_EQ(c[6].kind, CommandKind::Drag);
    EXPECT_EQ(c[7].kind, CommandKind::Release);
    // The wheel's four numbers are the point, then dx and dy: 120 80 0 -1 gives dy -1.
    EXPECT_EQ(c[8].dy, -1.0);
    EXPECT_EQ(c[8].modifiers, Mod::kCtrl);
    EXPECT_EQ(c[9].key, Key::Character);
    EXPECT_EQ(c[9].text, "z");
    EXPECT_EQ(c[9].modifiers, Mod::kCtrl);
    EXPECT_EQ(c[10].key, Key::Return);
    // One character may be several bytes: these two are a single UTF-8 letter, while "zz" is
    // refused below.
    EXPECT_EQ(c[11].text, "\xc3\xa9");
    EXPECT_EQ(c[12].text, "Font/12");
    // The menu argument has three forms: a lone dash dismisses, a number is an index, and other
    // text is an entry path.
    EXPECT_TRUE(c[13].dismiss);
    EXPECT_EQ(c[14].index, 3);
    EXPECT_EQ(c[15].count, 1);
    EXPECT_EQ(c[16].name, "Name");
    // Inside quotes a # is text; outside them, as on the size line, it starts a comment.
    EXPECT_EQ(c[16].text, "Bass # 2");
    // The word press in place of a value name selects the button form, and the text is then the
    // button.
    EXPECT_TRUE(c[17].dialogPress);
    EXPECT_EQ(c[17].text, "OK");
    EXPECT_EQ(c[18].name, "file");
    EXPECT_EQ(c[18].text, "preset.kfp");
    EXPECT_EQ(c[18].y, 20);
    EXPECT_EQ(c[19].text, "knob-drag");
    EXPECT_EQ(c[20].name, "OSC1:Detune");
    EXPECT_EQ(c[20].value, 0.75);
    EXPECT_EQ(c[21].kind, CommandKind::ExpectLog);
    // A backslash keeps a quote inside quoted text.
    EXPECT_EQ(c[21].text, "say \"undo!\"");
    // Without a number, tick counts as 1.
    EXPECT_EQ(c[22].count, 1);
    EXPECT_EQ(c[22].line, 25);
}

TEST(EventScript, BadLinesAreRefusedWithTheirLineNumber) {
    const struct {
        const char* line;
        // Part of the expected message is enough, as in "tick count must be".
        const char* error;
    } cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"size 600", "size takes a width and a height"},
        {"size 0 400", "size must be 1 to 8192"},
        {"scale two", "scale 'two' is no number"},
        {"scale 9", "scale must be 0.5 to 4"},
        {"tick 0", "tick count must be 1 to 100000"},
        {"tick 1.5", "tick count must be"},
        {"press 10", "press takes a point"},
        {"press 10 20 hyper", "unknown modifier 'hyper'"},
        {"drag 1e999 2", "x '1e999' is no number"},
        {"wheel 1 2 3", "wheel takes a point, dx, dy"},
        {"key zz", "key 'zz' is neither one character nor a key name"},
        {"key", "key takes a character"},
        {"menu", "menu takes an entry path"},
        {"menu -1", "menu index must be"},
        {"alert 7", "alert button must be 0 to 3"},
        {"dialog Name", "dialog takes a value name"},
        {"drop url x", "drop takes file or text"},
        {"snapshot", "snapshot takes a picture name"},
        {"expect param Detune 1", "expect param wants MODULE:PARAMETER"},
        {"expect param OSC1:Detune", "expect param takes"},
        {"expect log", "expect log takes one text"},
        {"expect sound", "expect takes param or log"},
        {"script \"Pindra3.txt", "unterminated quote"},
    };
    for (const auto& c : cases) {
        // The bad line stands third, between valid ones, so the reported number must count the
        // comment line too.
        const auto parse = parseEventScript(std::string("tick 2\n# fine so far\n") + c.line + "\ntick 3\n");
        EXPECT_FALSE(parse.ok()) << c.line;
        // The valid tick before the bad line is dropped as well: a script is accepted whole or not
        // at all.
        EXPECT_TRUE(parse.commands.empty()) << c.line;
        // rfind from position 0 matches only at the start, so this checks the prefix.
        EXPECT_EQ(parse.error.rfind("line 3: ", 0), 0u) << parse.error;
        EXPECT_NE(parse.error.find(c.error), std::string::npos) << c.line << " -> " << parse.error;
    }
}
