/*
 * Checks how property descriptors become text lines and how such text is put back into the values.
 * A descriptor points at a variable owned by the test, so outputPropertyLines reads that variable
 * and setPropertyFromText writes it. PropertyObject stands between the two as the object being
 * described. The last test chains both directions, feeding written lines into a second set of
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_GuiObject.h"
#include "support/LogCapture.h"

namespace PropertyLinesTests {

namespace {

using Property = QV_View_Property;

// The empty cell ends the list, since the array is passed on without a length.
const Property::NameCell kXY[] = {"x", "y", ""};

// Hands out the descriptors it is given, as an editor object would.
class PropertyObject : public iView_PropertyInterface {
public:
    // Copies the descriptors but not the values behind them, so those values must outlive this
    // object.
    explicit PropertyObject(std::vector<Property> list) : list_(std::move(list)) {}
    // No capacity is passed in, so the caller's array must have room for every descriptor in the
    // list.
    int getProperties(Property* out) override {
        for (size_t i = 0; i < list_.size(); ++i) out[i] = list_[i];
        return static_cast<int>(list_.size());
    }

private:
    std::vector<Property> list_;
};

std::string writeLines(iView_PropertyInterface& object) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    QV_GuiObject::outputPropertyLines(file, &object, "GR_PROPERTY", "graphic", "Owner", 2);
    // The stream has to be closed before buffer and size are read: open_memstream updates them
    // only on a flush or close. The buffer then belongs to the caller and is freed once copied.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The line break comes first, not last. line("") is a full line with value='', which differs from
// the empty string that stands for no line at all.
std::string line(const std::string& value) {
    return "\nGR_PROPERTY graphic='Owner' name='p' id='2' value='" + value + "'";
}

struct WriteCase {
    const char* what;
    std::function<Property()> make;  // a descriptor named "p" over a value that lives in the case
    std::string expected;            // empty: no line
};

// File-level variables, because each make() returns a descriptor pointing at one of them after the
// lambda has ended.
float gFloat;
int32_t gInt;
bool gBool;
char gText[8];

TEST(PropertyLines, WriteOnlyWhatDiffersFromTheDefault) {
    const float nan = std::nanf("");
    // A float with step 0.01 is written with two decimals and with step 0.001 with five, so 0.1234
    // becomes 0.12340. NaN on either side counts as a difference. Integer defaults are truncated
    // first, so 3 against 3.7 writes nothing, and an enum value past its names is written as a
    // number. Text is written even when empty.
    const std::vector<WriteCase> cases = {
        {"float at default", [] { gFloat = 0.5f; return Property::floatValue("p", &gFloat, 0, 1, 0.5f, 0.01f); }, ""},
        {"float changed", [] { gFloat = 0.25f; return Property::floatValue("p", &gFloat, 0, 1, 0.5f, 0.01f); },
         line("0.25")},
        {"float NaN", [nan] { gFloat = nan; return Property::floatValue("p", &gFloat, 0, 1, 0.5f, 0.01f); },
         line("nan")},
        {"default NaN", [nan] { gFloat = 0.5f; return Property::floatValue("p", &gFloat, 0, 1, nan, 0.01f); },
         line("0.50")},
        {"fine step", [] { gFloat = 0.1234f; return Property::floatValue("p", &gFloat, 0, 1, 0, 0.001f); },
         line("0.12340")},
        {"enum by name", [] { gInt = 1; return Property::integer("p", &gInt, 0, 1, 0, kXY); }, line("y")},
        {"enum at default", [] { gInt = 0; return Property::integer("p", &gInt, 0, 1, 0, kXY); }, ""},
        {"enum past its names", [] { gInt = 5; return Property::integer("p", &gInt, 0, 9, 0, kXY); }, line("5")},
        {"int at truncated default", [] { gInt = 3; return Property::integer("p", &gInt, 0, 9, 3.7f); }, ""},
        {"int changed", [] { gInt = -4; return Property::integer("p", &gInt, -9, 9, 3.7f); }, line("-4")},
        {"empty text", [] { gText[0] = 0; return Property::text("p", gText); }, line("")},
        {"text", [] { std::strcpy(gText, "abc"); return Property::text("p", gText); }, line("abc")},
        {"yes at default yes", [] { gBool = true; return Property::yesNo("p", &gBool, true); }, ""},
        {"no, default yes", [] { gBool = false; return Property::yesNo("p", &gBool, true); }, line("NO")},
        {"yes, default no", [] { gBool = true; return Property::yesNo("p", &gBool, false); }, line("YES")},
    };
    for (const WriteCase& c : cases) {
        // make() runs here, one case at a time, because the cases share variables and each must
        // set its own value just before writing.
        PropertyObject object({c.make()});
        LogCapture log;
        EXPECT_EQ(writeLines(object), c.expected) << c.what;
        // The log entry appears for each property looked at, even when its value is at the default
        // and no line follows.
        EXPECT_EQ(log.text(), "0 Owner Property p\n") << c.what;
    }
}

TEST(PropertyLines, TextIsNeverReadPastItsBuffer) {
    // All four bytes are text and no terminator follows, so only the size of the array can end the
    // output after "d".
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    PropertyObject object({Property::text("p", unterminated)});
    EXPECT_EQ(writeLines(object), line("abcd"));
}

TEST(PropertyLines, IndexOfName) {
    // A name gives its index; other text must be a complete integer with at most a leading minus,
    // so "7" passes even beyond the names. Trailing letters, a plus sign and a number too large
    // for 32 bits give -1. The empty text must not match the closing cell at index 2.
    const struct {
        const Property::NameCell* names;
        const char* text;
        int expected;
    } cases[] = {
        {kXY, "x", 0}, {kXY, "y", 1}, {kXY, "7", 7},    {kXY, "-2", -2}, {kXY, "abc", -1},
        {kXY, "", -1}, {kXY, "12x", -1}, {kXY, "+3", -1}, {nullptr, "3", 3}, {kXY, "99999999999", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_indexOfName(c.names, c.text), c.expected) << c.text;
}

// The starting values equal the defaults given in describe(). The descriptors point into this
// object, so it must stay in place while they are used.
struct Values {
    float gain = 0.5f;
    int32_t mode = 0;
    int32_t count = 3;
    char label[8] = "abc";
    bool on = true;

    std::vector<Property> describe() {
        return {Property::floatValue("gain", &gain, 0, 1, 0.5f, 0.01f), Property::integer("mode", &mode, 0, 1, 0, kXY),
                Property::integer("count", &count, 0, 9, 3), Property::text("label", label),
                Property::yesNo("on", &on, true)};
    }
};

// The label buffer has 8 bytes, so a long text is cut to 7 plus the terminator. In "abcdef"
// followed by a two-byte UTF-8 character the seventh byte would be half a character, so the whole
// character is dropped.
TEST(PropertyLines, ReadSetsThePropertyOfThatName) {
    // The enumerated value starts at 1 in every case, so that falling back to the default (0) shows.
    const struct {
        const char* name;
        const char* text;
        std::function<bool(const Values&)> check;
    } cases[] = {
        {"gain", "0.75", [](const Values& v) { return v.gain == 0.75f; }},
        {"gain", "loud", [](const Values& v) { return v.gain == 0.0f; }},  // the framework scan: no digits, 0
        {"mode", "x", [](const Values& v) { return v.mode == 0; }},
        {"mode", "7", [](const Values& v) { return v.mode == 0; }},    // out of range: the default
        {"mode", "abc", [](const Values& v) { return v.mode == 0; }},  // -1, then out of range
        {"count", "42", [](const Values& v) { return v.count == 42; }},  // plain integers: no range check
        {"label", "xyz", [](const Values& v) { return std::strcmp(v.label, "xyz") == 0; }},
        {"label", "a far too long label", [](const Values& v) { return std::strcmp(v.label, "a far t") == 0; }},
        {"label", "abcdef\xC3\xA9", [](const Values& v) { return std::strcmp(v.label, "abcdef") == 0; }},
        // A quote would end the value in a written line: refused, the old text kept.
        {"label", "it's", [](const Values& v) { return std::strcmp(v.label, "abc") == 0; }},
        {"on", "NO", [](const Values& v) { return !v.on; }},
        {"on", "yes", [](const Values& v) { return !v.on; }},  // only "YES" is yes
        {"On", "0.1", [](const Values& v) { return v.on && v.gain == 0.5f && v.mode == 1; }},  // no such name
    };
    for (const auto& c : cases) {
        // Fresh values for each row, so a check may also rely on the fields the row did not name.
        Values values;
        values.mode = 1;
        PropertyObject object(values.describe());
        QV_GuiObject::setPropertyFromText(&object, c.name, c.text);
        EXPECT_TRUE(c.check(values)) << c.name << " <- " << c.text;
    }
}

TEST(PropertyLines, SuccessiveReadsOfOneObjectAllApply) {
    Values values;
    PropertyObject object(values.describe());
    LogCapture log;
    QV_GuiObject::setPropertyFromText(&object, "mode", "y");
    QV_GuiObject::setPropertyFromText(&object, "gain", "0.25");
    QV_GuiObject::setPropertyFromText(&object, "label", "hello");
    EXPECT_EQ(values.mode, 1);
    EXPECT_EQ(values.gain, 0.25f);
    EXPECT_STREQ(values.label, "hello");
    // Only the text property logs its assignment; setting the enum and the float leaves no trace.
    EXPECT_EQ(log.text(), "QV_View_Property::Property_string label - hello\n");
}

TEST(PropertyLines, WrittenLinesReadBack) {
    Values written;
    // Each field is moved off its default, since a value left at the default would produce no line
    // to read back.
    written.gain = 0.75f;
    written.mode = 1;
    written.count = 7;
    std::strcpy(written.label, "knob");
    written.on = false;
    PropertyObject writer(written.describe());
    const std::string text = writeLines(writer);

    Values read;
    PropertyObject reader(read.describe());
    // Skips 6 characters for name=' and 7 for value=', then reads to the next quote. This works
    // because quotes are not accepted inside a value, so neither marker can occur within one.
    for (size_t at = text.find("name='"); at != std::string::npos; at = text.find("name='", at + 1)) {
        const size_t nameEnd = text.find('\'', at + 6);
        const size_t valueStart = text.find("value='", nameEnd) + 7;
        const std::string name = text.substr(at + 6, nameEnd - at - 6);
        const std::string value = text.substr(valueStart, text.find('\'', valueStart) - valueStart);
        QV_GuiObject::setPropertyFromText(&reader, name.c_str(), value.c_str());
    }
    // Exact equality holds because 0.75 fits the two decimals written for a step of 0.01; a finer
    // value would come back rounded.
    EXPECT_EQ(read.gain, 0.75f);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.count, 7);
    EXPECT_STREQ(read.label, "knob");
    EXPECT_FALSE(read.on);
}

}  // namespace

}  // namespace PropertyLinesTests
