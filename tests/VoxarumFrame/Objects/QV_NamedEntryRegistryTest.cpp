#include <gtest/gtest.h>

#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

using Registry = QV_NamedEntryRegistry;

namespace {
// The registry is never cleared, so every test registers under its own names.
Registry::Entry* steps() {
    static const Registry::Registration once{
        "test.steps", {{-1, "-"}, {0, "Zero"}, {-1, "-"}, {5, "Five"}, {7, "Seven"}, {-1, "-"}}};
    return Registry::find("test.steps", "");
}
}  // namespace

TEST(NamedEntryRegistry, FindFallsBackToTheUnqualifiedList) {
    Registry::Entry* first = Registry::add("test.find", {{1, "a"}});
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
    EXPECT_EQ(e->next(3), nullptr);
    EXPECT_EQ(e->previous(3), nullptr);
    EXPECT_EQ(e->findByKey(5)->name, "Five");
    EXPECT_EQ(e->findByKey(6), nullptr);
}

TEST(NamedEntryRegistry, AbbreviationsFindTheSoonestMatch) {
    Registry::Entry* e = Registry::add("test.names", {{0, "Spectral Noise"}, {1, "Sparse"}, {2, "Sparse Extra"},
                                                       {3, "Sync"}, {4, "Window"}});
    EXPECT_EQ(e->findByName("sparse")->key, 1);  // equal: 5, and the longer name ties and loses
    EXPECT_EQ(e->findByName("s")->key, 0);
    EXPECT_EQ(e->findByName("sy")->key, 3);
    EXPECT_EQ(e->findByName("snoise")->key, 0);
    EXPECT_EQ(e->findByName("indow"), nullptr);  // "Window" holds it, but not from its first letter
    EXPECT_EQ(e->findByName(""), nullptr);

    const std::string at71 = "a" + std::string(70, '.') + "z";
    EXPECT_EQ(Registry::add("test.far", {{0, at71}, {1, "a" + std::string(40, '.') + "z"}})->findByName("az")->key, 1);
    EXPECT_EQ(Registry::add("test.toofar", {{0, at71}})->findByName("az"), nullptr);
}

TEST(NamedEntryRegistry, MaskAllowsTheListedKeysOnly) {
    Registry::add("test.mask", {{0, "a"}, {3, "b"}, {-1, "-"}, {100, "c"}});
    QV_ParameterInfo p;
    p.allowedValues[1] = 0xFFFF;
    Registry::applyMask("test.mask", p);
    EXPECT_EQ(p.hasAllowedValues, 1);
    EXPECT_EQ(p.allowedValues[0], 0x9u);
    EXPECT_EQ(p.allowedValues[1], 0u);
    EXPECT_EQ(p.allowedValues[3], 1u << 4);

    QV_ParameterInfo q;
    q.allowedValues[0] = 7;
    Registry::applyMask("test.no-such-list", q);
    EXPECT_EQ(q.hasAllowedValues, 1);
    EXPECT_EQ(q.allowedValues[0], 0u);
}
