// What the curve editor's context menu learns from the clipboard: a number, a WAV file, a module-file script, an
// SVG image, curve text or a fitting script, in that order of precedence, or nothing pasteable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_ClipboardClass.h"

namespace {

// One representation of the clipboard content. Several entries in a row of the table stand for the
// same content offered in different types.
struct Entry {
    QV_Clipboard::Type type;
    std::string value;  // a path for WAV audio, else the text
};

struct Row {
    const char* name;
    std::vector<Entry> entries;
    ClipboardClass expected;
};

// Curve text needs both this header and the version line. Their order and position in the text do
// not matter, as the row with the markers reversed shows.
const std::string kCurveHeader = "// vost Bezier Curve\n";
const std::string kVersion = "// Version 1.0\n";
const std::string kSVG = "<?xml version=\"1.0\"?><svg version=\"1.1\"><path d=\"M0 0L1 1\"/></svg>";

TEST(SplineClipboardClass, ClassifiesByEntriesThenByTextMarkers) {
    using namespace QV_Clipboard;
    // A number counts up to 19 characters, blanks included; at 20 the text is no longer taken as a
    // value. A number outranks a WAV entry, but curve text does not. An SVG entry is judged by its
    // text too, and when that lacks the markers the plain text beside it is still examined. A
    // script entry needs no header, since its type decides.
    const std::vector<Row> rows = {
        {"empty", {}, ClipboardClass::nothing},
        {"number", {{kText, "0.25"}}, ClipboardClass::value},
        {"number padded to 20", {{kText, "0.25                "}}, ClipboardClass::nothing},
        {"19 characters", {{kText, "0.25               "}}, ClipboardClass::value},
        {"word", {{kText, "hello"}}, ClipboardClass::nothing},
        {"curve text", {{kText, kCurveHeader + kVersion + "Curve 1\n"}}, ClipboardClass::curve},
        {"header without version", {{kText, kCurveHeader + "Curve 1\nPX 0 0\n"}}, ClipboardClass::nothing},
        {"markers anywhere", {{kText, "Curve 1\n" + kVersion + kCurveHeader}}, ClipboardClass::curve},
        {"fitting script", {{kText, "FitCurve 8 MaxPoints"}}, ClipboardClass::curve},
        {"FitCurve without blank", {{kText, "FitCurve8 MaxPoints"}}, ClipboardClass::nothing},
        {"WAV", {{kWav_Audio, "/tmp/saw.wav"}}, ClipboardClass::wave},
        {"WAV and a number", {{kWav_Audio, "/tmp/saw.wav"}, {kText, "3"}}, ClipboardClass::value},
        {"WAV and curve text", {{kWav_Audio, "/tmp/saw.wav"}, {kText, kCurveHeader + kVersion}}, ClipboardClass::wave},
        {"script", {{kKRM_Script, "Curve 1"}}, ClipboardClass::curve},
        {"SVG entry", {{kSVG_Image, kSVG}}, ClipboardClass::svg},
        {"SVG entry without markers", {{kSVG_Image, "<svg/>"}}, ClipboardClass::nothing},
        {"SVG entry without markers, SVG text", {{kSVG_Image, "<svg/>"}, {kText, kSVG}}, ClipboardClass::svg},
        {"SVG text", {{kText, kSVG}}, ClipboardClass::svg},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so that entries of an earlier row cannot influence the result.
        Clipboard clipboard;
        Item item;
        for (const Entry& entry : row.entries) {
            // WAV audio is stored as a file path, the other types as strings.
            if (entry.type == kWav_Audio)
                item.addPath(boost::filesystem::path(entry.value), entry.type);
            else
                item.addString(entry.value, entry.type);
        }
        // The empty row adds no item at all, which tests a clipboard without items rather than one
        // holding an empty item.
        if (!row.entries.empty()) clipboard.addItem(std::move(item));
        EXPECT_EQ(classifyClipboard(clipboard), row.expected);
    }
}

}  // namespace
