/*
 * Checks the text form, parsing, size limit and lookups of QV_KeyValueList. Whole contents are
 * compared through entriesOf, which copies a list into a sorted map, so the order of getKeys plays
 * no part. Where log output matters, a LogCapture is created before the list does its work and is
 * read afterwards.
 */
#include <gtest/gtest.h>

#include <map>

#include "QV_View/Objects/QV_KeyValueList.h"
#include "support/LogCapture.h"

namespace KeyValueListTests {

namespace {

using Entries = std::map<std::string, std::string>;

Entries entriesOf(const QV_KeyValueList& list) {
    Entries entries;
    for (const std::string& key : list.getKeys()) entries[key] = list.get(key);
    return entries;
}

TEST(KeyValueList, TextFormEscapesSeparatorsAndRoundTrips) {
    struct Case {
        Entries entries;
        const char* text;
    } cases[] = {
        {{{"a", "1"}, {"b", "x:y"}}, "a>1:b>x\\:y"},
        {{{"k>1", "v>2"}}, "k\\>1>v\\>2"},
        {{{"2", "first"}, {"10", "second"}}, "10>second:2>first"},  // byte-wise key order
        {{}, ""},
    };
    for (const Case& c : cases) {
        QV_KeyValueList list(16);
        for (const auto& [key, value] : c.entries) list.add(key, value);
        EXPECT_EQ(list.toString(), c.text);
        // Parsing goes into a fresh list, so an entry left over from add cannot hide one that was
        // not parsed.
        QV_KeyValueList parsed(16);
        parsed.fromString(c.text);
        EXPECT_EQ(entriesOf(parsed), c.entries) << c.text;
    }
}

TEST(KeyValueList, ParsingSkipsMalformedEntriesAndLogsEach) {
    struct Case {
        const char* text;
        Entries expected;
        const char* log;  // empty: nothing logged
    } cases[] = {
        {">a:b>2", {{"b", "2"}}, "parser error: can't find '>' in string >a"},
        {"a>:b>2", {{"b", "2"}}, "error: key or value is empty!"},
        {"nothing:b>2", {{"b", "2"}}, "parser error: can't find '>' in string nothing"},
        // A separator at position 0 is not one: the colon opens the first key.
        {":a>1:b>2", {{":a", "1"}, {"b", "2"}}, ""},
        // A value ending in a backslash escapes the separator after it: the text does not round-trip.
        {"a>x\\:b>2", {{"a", "x:b>2"}}, ""},
        // A repeated key keeps its last value.
        {"a>1:a>2", {{"a", "2"}}, ""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        QV_KeyValueList list(8);
        // The stale entry appears in no expected result: fromString replaces what the list holds
        // instead of adding to it.
        list.add("stale", "gone");
        list.fromString(c.text);
        EXPECT_EQ(entriesOf(list), c.expected) << c.text;
        if (*c.log) EXPECT_EQ(log.count(c.log), 1u) << c.text;
        else EXPECT_EQ(log.text(), "") << c.text;
    }
}

TEST(KeyValueList, LimitKeepsTheFirstEntriesAndLogsOnce) {
    LogCapture log;
    QV_KeyValueList list(2);
    // Entries count in text order, not key order: c and a fill the two places, so b is dropped
    // although it sorts before c.
    list.fromString("c>3:a>1:b>2");
    EXPECT_EQ(entriesOf(list), (Entries{{"a", "1"}, {"c", "3"}}));
    EXPECT_EQ(log.count("can't add new entry. max size of 2 entries reached."), 1u);
    // Replacing a value is no new entry.
    list.add("a", "9");
    EXPECT_EQ(list.get("a"), "9");
    EXPECT_EQ(log.count("max size"), 1u);
}

TEST(KeyValueList, LooksUpByKeyAndByValue) {
    QV_KeyValueList list(4);
    list.add("b", "red");
    list.add("a", "red");
    list.add("c", "blue");
    // Both a and b hold red; the smaller key wins although b was added first, and b is found once
    // a is removed.
    EXPECT_EQ(list.findKeyByValue("red"), "a");
    EXPECT_EQ(list.findKeyByValue("green"), "");
    EXPECT_TRUE(list.containsValue("blue"));
    // A value must match whole: blu is only the start of blue.
    EXPECT_FALSE(list.containsValue("blu"));
    EXPECT_EQ(list.get("zz"), "");
    list.remove("a");
    EXPECT_FALSE(list.contains("a"));
    EXPECT_EQ(list.findKeyByValue("red"), "b");
    list.clear();
    EXPECT_TRUE(list.getKeys().empty());
}

}  // namespace

}  // namespace KeyValueListTests
