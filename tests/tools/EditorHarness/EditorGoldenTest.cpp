// Pictures of the whole editor in the offscreen window at GUI scale 1 and 2: the built-in error screen, the test
// skin after start-up, after a knob drag, and in edit mode with a control selected.
#include <gtest/gtest.h>

#include <sstream>

#include "EditorHarness/Harness.h"
#include "support/GoldenImage.h"

namespace {

std::string matchesEditorGolden(const std::string& name, int scale, const EditorHarness::Picture& picture) {
    const ::testing::AssertionResult match =
        GoldenImage::matchesReference(picture.rgba, picture.width, picture.height, "editor", name, scale);
    return match ? std::string() : match.message();
}

// Point coordinates of the script are GUI units: here they become window points at the scale.
std::string scaledEditorScript(const char* script, int scale) {
    std::istringstream in(script);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb;
        double x = 0, y = 0;
        words >> verb;
        if ((verb == "press" || verb == "drag" || verb == "release") && (words >> x >> y)) {
            std::string rest;
            std::getline(words, rest);
            out << verb << " " << x * scale << " " << y * scale << rest << "\n";
        } else {
            out << line << "\n";
        }
    }
    return out.str();
}

TEST(EditorGolden, PicturesAtBothScales) {
    const struct {
        const char* name;
        const char* script;
        bool editMode;
    } cases[] = {
        {"error-screen", "size 600 400\nscript none\ntick\nsnapshot error-screen\n", false},
        {"skin-startup", "tick 2\nsnapshot skin-startup\n", false},
        {"knob-drag", "press 36 64\ntick 20\ndrag 36 44\ndrag 36 14\nrelease 36 14\ntick 2\nsnapshot knob-drag\n",
         false},
        {"edit-selection", "press 96 124\nrelease 96 124\ntick 2\nsnapshot edit-selection\n", true},
    };
    for (const int scale : {1, 2}) {
        for (const auto& c : cases) {
            EditorHarness::Harness harness;
            harness.options().scale = scale;
            harness.options().editMode = c.editMode;
            std::string failure;
            ASSERT_TRUE(harness.open(failure)) << failure;
            failure = harness.run(scaledEditorScript(c.script, scale), matchesEditorGolden);
            EXPECT_EQ(failure, "") << c.name << " @" << scale << "x";
        }
    }
}

}  // namespace
