/*
 * Checks a program-wide registry of named lists, whose items pair an integer key with a display
 * name. Tests register a list with add or a static Registration, get an Entry pointer from add or
 * find, and then query that entry by key, by neighbour or by abbreviated name. The last path,
 * applyMask, turns the keys of a list into allowed-value bits of a parameter description. Lists
 * persist between tests, so a reused list name would let one test see another's items.
 */
#include <gtest/gtest.h>

#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_NamedEntryRegistryTests {

using Registry = QV_NamedEntryRegistry;

namespace {
// The registry is never cleared, so every test registers under its own names.
Registry::Entry* steps() {
    // The function-local static registers the list on the first call only, so several tests can
    // call steps() without adding a duplicate list.
    static const Registry::Registration once{
        "test.steps", {{-1, "-"}, {0, "Zero"}, {-1, "-"}, {5, "Five"}, {7, "Seven"}, {-1, "-"}}};
    return Registry::find("test.steps", "");
}
}  // namespace

TEST(NamedEntryRegistry, FindFallsBackToTheUnqualifiedList) {
    Registry::Entry* first = Registry::add("test.find", {{1, "a"}});
    // A second list under the same name does not replace the first: find keeps returning the
    // earlier entry, whose only key is 1.
    Registry::add("test.find", {{2, "b"}});
    for (int i = 0; i < 100; ++i) Registry::add("test.filler", {{i, "x"}});
    // Entries stay where they are while later lists come in.
    EXPECT_EQ(Registry::find("test.find", ""), first);
    EXPECT_EQ(first->items[0].key, 1);
    EXPECT_EQ(Registry::find("test.find", "some provider"), first);
    EXPECT_EQ(Registry::find("test.unknown", ""), nullptr);
    EXPECT_EQ(first->getItem(1)->name, "a");
    EXPECT_FALSE(first->getItem(2).has_value());
}

TEST(NamedEntryRegistry, SteppingSkipsItemsWithoutValue) {
    Registry::Entry* e = steps();
    EXPECT_EQ(e->next(0)->key, 5);
    EXPECT_EQ(e->next(5)->key, 7);
    EXPECT_EQ(e->next(7), nullptr);
    EXPECT_EQ(e->previous(7)->key, 5);
    EXPECT_EQ(e->previous(0), nullptr);
    // Key 3 is not in the list, so there is no position to step from. The result is null, not the
    // nearest neighbour 0 or 5.
    EXPECT_EQ(e->next(3), nullptr);
    EXPECT_EQ(e->previous(3), nullptr);
    EXPECT_EQ(e->findByKey(5)->name, "Five");
    EXPECT_EQ(e->findByKey(6), nullptr);
}

TEST(NamedEntryRegistry, AbbreviationsFindTheSoonestMatch) {
    Registry::Entry* e = Registry::add("test.names", {{0, "Spectral Noise"}, {1, "Sparse"}, {2, "Sparse Extra"},
                                                       {3, "Sync"}, {4, "Window"}});
    EXPECT_EQ(e->findByName("sparse")->key, 1);  // equal: 5, and the longer name ties and loses
    // Four names start with S and complete at index 0, so the earliest item wins the tie.
    EXPECT_EQ(e->findByName("s")->key, 0);
    EXPECT_EQ(e->findByName("sy")->key, 3);
    // Letters may have gaps between them but must keep their order: S at 0, then "Noise" from 9 to
    // 13.
    EXPECT_EQ(e->findByName("snoise")->key, 0);
    EXPECT_EQ(e->findByName("indow"), nullptr);  // "Window" holds it, but not from its first letter
    EXPECT_EQ(e->findByName(""), nullptr);

    // The z sits at index 71 here and at 41 in the rival name, so the rival wins although it is
    // listed second. On its own, a match that ends at 71 is rejected.
    const std::string at71 = "a" + std::string(70, '.') + "z";
    EXPECT_EQ(Registry::add("test.far", {{0, at71}, {1, "a" + std::string(40, '.') + "z"}})->findByName("az")->key, 1);
    EXPECT_EQ(Registry::add("test.toofar", {{0, at71}})->findByName("az"), nullptr);
}

TEST(NamedEntryRegistry, MaskAllowsTheListedKeysOnly) {
    Registry::add("test.mask", {{0, "a"}, {3, "b"}, {-1, "-"}, {100, "c"}});
    QV_ParameterInfo p;
    // Stale bits in a word that no key of the list touches show that applyMask clears the old mask
    // first.
    p.allowedValues[1] = 0xFFFF;
    Registry::applyMask("test.mask", p);
    EXPECT_EQ(p.hasAllowedValues, 1);
    EXPECT_EQ(p.allowedValues[0], 0x9u);
    EXPECT_EQ(p.allowedValues[1], 0u);
    // Key 100 lands in word 100 / 32 = 3 at bit 100 % 32 = 4. Keys 0 and 3 give 1 + 8 = 9 in word
    // 0, and -1 sets no bit.
    EXPECT_EQ(p.allowedValues[3], 1u << 4);

    QV_ParameterInfo q;
    q.allowedValues[0] = 7;
    // An unknown list still switches the restriction on, with no bit set, so no value is allowed.
    Registry::applyMask("test.no-such-list", q);
    EXPECT_EQ(q.hasAllowedValues, 1);
    EXPECT_EQ(q.allowedValues[0], 0u);
}

TEST(NamedEntryRegistry, EdgeCases) {
    // Stands for a null result and must differ from the keys in use, which include -1 and -2.
    constexpr int kNone = -100;
    Registry::Entry* e = Registry::add(
        "test.edges", {{-1, "-"}, {0, "Saw"}, {1, "Saw Up"}, {2, "square"}, {-1, "-"}, {3, "Tri"}, {-2, "end"}});
    struct Query {
        const char* text;
        int key;
    } queries[] = {
        {"saw", 0},   // equal to "Saw" (3 characters): score 2; "Saw Up" scores 2 as well and loses the tie
        {"SAW", 0},
        {"s", 0},     // one character: the first name that starts with it
        {"T", 3},
        {"q", kNone}, // starts no name, although "square" holds it
        {"aw", kNone},
        {"sq", 2},
        {"sup", 1},   // "Saw Up" completes at 5; "square" holds no p after its u
    };
    for (const Query& q : queries) {
        const Registry::Item* found = e->findByName(q.text);
        EXPECT_EQ(found ? found->key : kNone, q.key) << q.text;
    }
    struct Step {
        int key;
        int next;
        int previous;
    } steps[] = {{0, 1, kNone}, {2, 3, 1}, {3, kNone, 2}, {-1, 0, kNone}, {-2, kNone, 3}, {9, kNone, kNone}};
    // Stepping passes over negative keys but can start from one: -1 is found at the first item, so
    // next gives 0, and -2 at the end steps back to 3.
    for (const Step& s : steps) {
        const Registry::Item* next = e->next(s.key);
        const Registry::Item* previous = e->previous(s.key);
        EXPECT_EQ(next ? next->key : kNone, s.next) << s.key;
        EXPECT_EQ(previous ? previous->key : kNone, s.previous) << s.key;
    }

    Registry::add("test.edges.mask", {{0, "a"}, {3, "b"}, {-1, "-"}});
    struct Mask {
        const char* list;
        uint32_t firstWord;
    } masks[] = {{"test.edges.mask", 0x9u}, {"test.edges.none", 0u}};
    for (const Mask& m : masks) {
        QV_ParameterInfo p;
        for (auto& word : p.allowedValues) word = 0xFFFFFFFFu;
        Registry::applyMask(m.list, p);
        EXPECT_EQ(p.hasAllowedValues, 1) << m.list;
        EXPECT_EQ(p.allowedValues[0], m.firstWord) << m.list;
        for (size_t w = 1; w < 4; ++w) EXPECT_EQ(p.allowedValues[w], 0u) << m.list;
    }
}

}  // namespace QV_NamedEntryRegistryTests
