/*
 * Pastes numbers, SVG, curve text, WAV files and scripts into a curve through pasteIntoCurve and
 * checks what is taken, what is refused and which points move. The tests start from fourPoints,
 * wrap the content with holding or build the clipboard by hand, and compare the heights that
 * pointHeights reads back. RecordingHandler receives the scripts and WAV paths that pasteIntoCurve
 * passes on when it is given a handler. A LogCapture has to be alive before the call whose message
 * a test looks for. The last test covers countPasteItemsOnClipboard, which counts items without
 * pasting them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Paste.h"
#include "support/LogCapture.h"

namespace {

// Four points rising from 0.1 to 0.4; the middle two selected.
UnoSpline::Array fourPoints() {
    UnoSpline::Array curve;
    curve.count = 4;
    for (int i = 0; i < 4; ++i) {
        // Heights are 0.1 times the index plus one, so point 1 sits at 0.2. The tests compare them
        // as exact floats, so a change here must be repeated in their expected lists.
        curve.Points[i].XY = {float(i) / 3.0f, 0.1f * float(i + 1)};
        curve.Points[i].indexUnsorted = int16_t(i);
    }
    // Plain assignment would wipe a flag set earlier on the same point, so the handle flags come
    // first and the selection is added with |=.
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[3].flags = UnoSpline::PointFlag::noOutHandle;
    curve.Points[1].flags |= UnoSpline::PointFlag::selected;
    curve.Points[2].flags |= UnoSpline::PointFlag::selected;
    return curve;
}

// The type decides which route the paste takes for the same text, so one string can be tried as
// plain text, as an SVG image or as a script.
QV_Clipboard::Clipboard holding(const std::string& text, QV_Clipboard::Type type = QV_Clipboard::kText) {
    QV_Clipboard::Clipboard clipboard;
    QV_Clipboard::Item item;
    item.addString(text, type);
    clipboard.addItem(std::move(item));
    return clipboard;
}

// Both callbacks answer true and leave the curve alone, so a height that changes during a handled
// paste must have been changed by the paste code itself.
struct RecordingHandler : UNO_Edit_KRM_Handler {
    bool runScript(const char* text, UnoSpline::Array&) override {
        scripts.emplace_back(text);
        return true;
    }
    bool loadWave(const char* path, UnoSpline::Array&) override {
        waves.emplace_back(path);
        return true;
    }
    std::vector<std::string> scripts, waves;
};

// The list has one entry per valid point, so comparing two lists also catches a point that was
// added or removed.
std::vector<float> pointHeights(const UnoSpline::Array& curve) {
    std::vector<float> out;
    for (int i = 0; i < curve.validCount(); ++i) out.push_back(curve.Points[i].XY.y);
    return out;
}

TEST(SplinePaste, NumbersSetTheSelectedPointsOfTheRange) {
    struct Case {
        const char* text;
        bool taken;
        std::vector<float> expected;
    };
    // A number is read as a percentage and clamped to the range 0 to 1: "25" gives 0.25, "150"
    // would be 1.5 and becomes 1, "-3" becomes 0. Points 0 and 3 are not selected and keep 0.1 and
    // 0.4.
    const Case cases[] = {
        {"25", true, {0.1f, 0.25f, 0.25f, 0.4f}},
        {"150", true, {0.1f, 1.0f, 1.0f, 0.4f}},
        {"-3", true, {0.1f, 0.0f, 0.0f, 0.4f}},
        // Twenty characters are never a number, and the text is neither curve nor picture.
        {"00000000000000000025", false, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"nan", false, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UnoSpline::Array curve = fourPoints();
        QV_Clipboard::Clipboard clipboard = holding(c.text);
        EXPECT_EQ(pasteIntoCurve(nullptr, clipboard, curve, nullptr), c.taken);
        EXPECT_EQ(pointHeights(curve), c.expected);
    }
    // Without a selected point the number is taken and nothing changes; points outside the range are left alone.
    UnoSpline::Array none = fourPoints();
    // The mask clears just the selection bit. The complement is computed as an int, hence the cast
    // back to the width of the flags.
    none.Points[1].flags &= uint16_t(~UnoSpline::PointFlag::selected);
    none.Points[2].flags &= uint16_t(~UnoSpline::PointFlag::selected);
    QV_Clipboard::Clipboard clipboard = holding("50");
    LogCapture log;
    EXPECT_TRUE(pasteIntoCurve(nullptr, clipboard, none, nullptr));
    EXPECT_TRUE(log.contains("has a value of 50"));
    EXPECT_EQ(pointHeights(none), pointHeights(fourPoints()));
    UnoSpline::Array ranged = fourPoints();
    // Points 1 and 2 are both selected, but the range starts at 2, so point 1 keeps 0.2 and point
    // 2 alone becomes 0.5. The clipboard is the one pasted before, so a paste must not use up its
    // items.
    ranged.pointRangeFirst = 2;
    EXPECT_TRUE(pasteIntoCurve(nullptr, clipboard, ranged, nullptr));
    EXPECT_EQ(pointHeights(ranged), (std::vector<float>{0.1f, 0.2f, 0.5f, 0.4f}));
}

TEST(SplinePaste, TextIsRecognisedOnlyWithBothMarkers) {
    UnoSpline::Array source = fourPoints();
    const std::string svg = UnoSpline::exportSVG(source, false, false, 100.0f, 0.0f);
    const std::string curveText = UnoSpline::curveToText(fourPoints(), false, 1);
    std::string withoutVersion = curveText;
    // The marker is 14 characters long. If curveToText stopped writing it, find would return npos
    // and erase would throw, so the test fails here rather than passing by accident.
    withoutVersion.erase(withoutVersion.find("// Version 1.0"), 14);
    std::string withoutSvgVersion = svg;
    // The replacement no longer contains the search text, so each round removes one match and the
    // loop ends.
    for (size_t at; (at = withoutSvgVersion.find("version=")) != std::string::npos;)
        withoutSvgVersion.replace(at, 8, "versio=");
    // Inserted after the loop, which would otherwise rewrite it. The text now holds "version="
    // again, but in the XML declaration, and that must not count as the SVG marker.
    withoutSvgVersion.insert(0, "<?xml version=\"1.0\"?>");

    struct Case {
        std::string text;
        QV_Clipboard::Type type;
        bool taken;
    };
    const Case cases[] = {
        {svg, QV_Clipboard::kText, true},
        {svg, QV_Clipboard::kSVG_Image, true},
        {withoutSvgVersion, QV_Clipboard::kText, false},
        {withoutSvgVersion, QV_Clipboard::kSVG_Image, false},
        {curveText, QV_Clipboard::kText, true},
        {withoutVersion, QV_Clipboard::kText, false},
        {"just some words", QV_Clipboard::kText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        UnoSpline::Array curve = fourPoints();
        QV_Clipboard::Clipboard clipboard = holding(c.text, c.type);
        LogCapture log;
        EXPECT_EQ(pasteIntoCurve(nullptr, clipboard, curve, nullptr), c.taken);
        if (!c.taken) {
            EXPECT_EQ(pointHeights(curve), pointHeights(fourPoints()));
        }
        // The message is required for refused plain text; the refused SVG image is checked by its
        // answer and its unchanged points.
        if (c.type == QV_Clipboard::kText && !c.taken) {
            EXPECT_TRUE(log.contains("Pasted Text looks like neither .svg nor .krm"));
        }
    }
}

TEST(SplinePaste, WavFilesAndScriptsNeedTheHandler) {
    QV_Clipboard::Clipboard clipboard;
    QV_Clipboard::Item wav;
    wav.addPath(boost::filesystem::path("/sounds/cycle.wav"), QV_Clipboard::kWav_Audio);
    clipboard.addItem(std::move(wav));
    UnoSpline::Array curve = fourPoints();
    // Without a handler nobody can load the wave, so the paste is refused and the curve must stay
    // as it was.
    EXPECT_FALSE(pasteIntoCurve(nullptr, clipboard, curve, nullptr));
    EXPECT_EQ(pointHeights(curve), pointHeights(fourPoints()));
    RecordingHandler handler;
    LogCapture log;
    EXPECT_TRUE(pasteIntoCurve(nullptr, clipboard, curve, &handler));
    EXPECT_EQ(handler.waves, std::vector<std::string>{"/sounds/cycle.wav"});
    EXPECT_TRUE(log.contains("Paste .wav into curve with 4 points"));

    QV_Clipboard::Clipboard script = holding("anything", QV_Clipboard::kKRM_Script);
    // The content is no valid script. The clipboard type alone sends it to the handler, which gets
    // the text unchanged.
    EXPECT_TRUE(pasteIntoCurve(nullptr, script, curve, &handler));
    EXPECT_EQ(handler.scripts, std::vector<std::string>{"anything"});
    // Without the handler the script must make a curve itself.
    EXPECT_FALSE(pasteIntoCurve(nullptr, script, curve, nullptr));
    EXPECT_EQ(pointHeights(curve), pointHeights(fourPoints()));
}

TEST(SplinePaste, CountsTheItemsItCanPaste) {
    QV_Clipboard::Clipboard clipboard;
    EXPECT_EQ(countPasteItemsOnClipboard(nullptr, clipboard), 0);
    QV_Clipboard::Item xml;
    xml.addString("<a/>", QV_Clipboard::kXML);
    clipboard.addItem(std::move(xml));
    EXPECT_EQ(countPasteItemsOnClipboard(nullptr, clipboard), 0);
    QV_Clipboard::Item text;
    text.addString("25", QV_Clipboard::kText);
    clipboard.addItem(std::move(text));
    QV_Clipboard::Item wav;
    wav.addPath(boost::filesystem::path("/a.wav"), QV_Clipboard::kWav_Audio);
    clipboard.addItem(std::move(wav));
    LogCapture log;
    // Three items are on the clipboard by now, but the XML one does not count, which leaves the
    // text and the WAV path.
    EXPECT_EQ(countPasteItemsOnClipboard(nullptr, clipboard), 2);
    EXPECT_TRUE(log.contains("countPasteItemsOnClipboard 2"));
}

}  // namespace
