/*
 * Checks a ring of text messages and the functions that write and parse their format. post joins
 * addressee, subject and payload with the markers \@, \# and \+, take hands out the oldest waiting
 * text, and parseMessage splits such a text into its parts again. The tests also cover the limits:
 * a full ring, a text longer than its slot, and names longer than their fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>

#include "VoxarumFrame/Events/QV_InterComRing.h"
#include "support/LogCapture.h"

namespace InterComRingTests {

namespace {

struct Parsed {
    int count;
    QV_InterComRing::AddresseeSlots addressees;
    char subject[32];
    char payload[1024];
};

Parsed parse(const std::string& text, int32_t maxLength = 1024) {
    // Zeroed first, so addressee slots that the parser does not fill read as empty strings.
    Parsed p{};
    p.count = QV_InterComRing::parseMessage(p.addressees, p.subject, p.payload, text.c_str(), maxLength);
    return p;
}

std::string takeLocked(QV_InterComRing& ring) {
    std::lock_guard<std::mutex> guard(QV_InterComRing::ringMutex());
    // take returns a pointer, so the text is copied into a string while the lock is still held. A
    // null pointer becomes a visible marker that differs from an empty message.
    const char* text = ring.take();
    return text ? text : "<null>";
}

}  // namespace

TEST(InterComRing, PostedMessageParsesBackIntoItsParts) {
    QV_InterComRing ring(64, 512);
    ring.post("ViewMan", "COM_LATENCY_EMERGENCY", "reset");
    std::string text = takeLocked(ring);
    EXPECT_EQ(text, "\\@ViewMan\\#COM_LATENCY_EMERGENCY\\+reset");
    Parsed p = parse(text, 512);
    ASSERT_EQ(p.count, 1);
    EXPECT_STREQ(p.addressees[0], "ViewMan");
    EXPECT_STREQ(p.subject, "COM_LATENCY_EMERGENCY");
    EXPECT_STREQ(p.payload, "reset");
    EXPECT_EQ(takeLocked(ring), "<null>");
}

TEST(InterComRing, ParsingCases) {
    struct Case {
        const char* text;
        int count;
        const char* first;
        const char* second;
        const char* subject;
        const char* payload;
    };
    // Text before the first known marker counts as payload, and the part after \+ is appended to
    // it, which is how a\b and P join to a\bP.
    const Case cases[] = {
        {"\\@MidiLearnPane,MidiAssignMenu\\#MIDI_ASSIGN_MAP_CHANGED\\+7", 2, "MidiLearnPane", "MidiAssignMenu",
         "MIDI_ASSIGN_MAP_CHANGED", "7"},
        {"\\@A\\#one,two\\+x,y", 1, "A", "", "one,two", "x,y"},   // commas stay outside the addressee list
        {"just a payload", 0, "", "", "", "just a payload"},
        {"a\\b\\@X\\#S\\+P", 1, "X", "", "S", "a\\bP"},          // an unknown escape stays as written
        {"\\@X\\#S\\+ends with \\", 1, "X", "", "S", "ends with \\"},
        {"", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = parse(c.text);
        EXPECT_EQ(p.count, c.count);
        EXPECT_STREQ(p.addressees[0], c.first);
        EXPECT_STREQ(p.addressees[1], c.second);
        EXPECT_STREQ(p.subject, c.subject);
        EXPECT_STREQ(p.payload, c.payload);
    }
}

TEST(InterComRing, HostileTextStaysInsideEveryBuffer) {
    const std::string longName(100, 'n');
    std::string text = "\\@" + longName;
    for (int i = 0; i < 20; ++i) text += "," + std::to_string(i);
    text += "\\#" + std::string(200, 's') + "\\+" + std::string(3000, 'p');
    Parsed p = parse(text, 1024);
    // The long name takes slot 0 and the numbers 0 to 6 take slots 1 to 7; the other 13 addressees
    // are dropped. Names and subject are cut to 31 characters plus the zero.
    EXPECT_EQ(p.count, 8);
    EXPECT_EQ(std::string(p.addressees[0]), longName.substr(0, 31));
    EXPECT_STREQ(p.addressees[7], "6");
    EXPECT_EQ(std::string(p.subject), std::string(31, 's'));
    // The limit counts characters read, markers included, and leaves room for the zero.
    EXPECT_LT(std::strlen(p.payload), size_t(1024));

    Parsed unterminated{};
    // The limit of 5 covers the two marker characters and A, B and C, so parsing has to stop there
    // without looking for a zero.
    char raw[8] = {'\\', '@', 'A', 'B', 'C', 'D', 'E', 'F'};  // no zero inside the limit
    unterminated.count = QV_InterComRing::parseMessage(unterminated.addressees, unterminated.subject,
                                                       unterminated.payload, raw, 5);
    EXPECT_EQ(unterminated.count, 1);
    EXPECT_STREQ(unterminated.addressees[0], "ABC");
}

TEST(InterComRing, FullRingKeepsTheNewestInOrder) {
    QV_InterComRing ring(64, 512);
    LogCapture log;
    // A ring of 64 slots holds 63 messages. The 64th post is still accepted, but it pushes out
    // message 1 and is logged, so 2 to 64 remain and the count stays at 63.
    for (int i = 1; i <= 63; ++i) ring.post("ViewMan", "N", std::to_string(i).c_str());
    EXPECT_EQ(ring.pendingCount, 63.0f);
    EXPECT_FALSE(log.contains("Too many messages queued"));
    ring.post("ViewMan", "N", "64");
    EXPECT_TRUE(log.contains("Too many messages queued"));
    EXPECT_EQ(ring.pendingCount, 63.0f);
    for (int i = 2; i <= 64; ++i) {
        Parsed p = parse(takeLocked(ring));
        ASSERT_EQ(std::string(p.payload), std::to_string(i));
    }
    EXPECT_EQ(ring.pendingCount, 0.0f);
    EXPECT_EQ(takeLocked(ring), "<null>");
}

TEST(InterComRing, OverlongMessageIsCutToTheSlotAndLogged) {
    QV_InterComRing ring(4, 32);
    LogCapture log;
    ring.post("ViewMan", "S", std::string(100, 'x').c_str());
    std::string text = takeLocked(ring);
    // The slot of 32 keeps one byte for the zero. Markers, name and subject take 14 characters,
    // which leaves room for 17 of the 100 x.
    EXPECT_EQ(text.size(), 31u);
    EXPECT_EQ(text.substr(0, 15), "\\@ViewMan\\#S\\+x");
    EXPECT_TRUE(log.contains("InterCom message to ViewMan cut to 31 characters"));

    char small[8];
    // The full text needs 9 characters and only 7 fit, so the cut can fall inside a marker, and
    // false reports it. A null subject is written as an empty one.
    EXPECT_FALSE(QV_InterComRing::formatMessage(small, sizeof small, "A", "B", "C"));
    EXPECT_STREQ(small, "\\@A\\#B\\");
    EXPECT_TRUE(QV_InterComRing::formatMessage(small, sizeof small, "", nullptr, ""));
    EXPECT_STREQ(small, "\\@\\#\\+");
}

}  // namespace InterComRingTests
