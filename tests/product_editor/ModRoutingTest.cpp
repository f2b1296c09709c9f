// The modulation of the product's editor as a user meets it: every source the matrix offers has an assigner, the
// matrix rack shows the engine's slots with every control bound to its own slot, and a source dragged from its
// assigner onto the oscillator's pitch knob routes through a free slot and links the knob to the slot's depth.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "product_editor/ModRoutingRig.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;
using namespace ModRouting;

constexpr int kSlots = 6;
constexpr int kNameCell = 32;

std::vector<std::string> modulatorNames(const EditorHarness::Harness& harness) {
    std::vector<std::string> names;
    QV_View_Interface* engine = harness.host() ? harness.host()->getViewInterface() : nullptr;
    const char* list = engine ? engine->getModulatorList() : nullptr;
    for (int i = 0; list && list[size_t(i) * kNameCell] != '\0'; ++i)
        names.emplace_back(list + size_t(i) * kNameCell, strnlen(list + size_t(i) * kNameCell, kNameCell));
    return names;
}

// The assigners below a control, by their source name.
std::multimap<std::string, QV_View_ModAssigner*> assignersBelow(QV_ViewControl* top) {
    std::multimap<std::string, QV_View_ModAssigner*> found;
    if (top)
        visitControls(top->getFirstChildControl(), [&](QV_ViewControl& control) {
            if (auto* assigner = dynamic_cast<QV_View_ModAssigner*>(&control))
                found.emplace(assigner->sourceName, assigner);
        });
    return found;
}

float value(const EditorHarness::Harness& harness, const std::string& key) {
    return harness.parameterValue(key).value_or(-1000.0f);
}

std::vector<std::string> shownRows(QV_ViewControl& rack) {
    std::vector<std::string> shown;
    const QV_Rect& area = rack.getBounds();
    for (QV_ViewControl* row = rack.getFirstChildControl(); row; row = row->getNextControl()) {
        const QV_Rect& at = row->getBounds();
        if (row->isVisible(true) && at.y >= area.y && at.y + at.h <= area.y + area.h) shown.push_back(row->getName());
    }
    return shown;
}

TEST(ProductEditorModRouting, EveryMatrixSourceHasAnAssignerThatKnowsIt) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    const std::vector<std::string> names = modulatorNames(*opened.harness);
    ASSERT_GT(names.size(), 5u);
    const auto onModPage = assignersBelow(controlNamed(*opened.harness, "ModPage"));
    std::string missing;
    // Entry 0 is "no source"; a name the engine gives twice is one assigner, which finds the first.
    for (size_t i = 1; i < names.size(); ++i)
        if (!onModPage.count(names[i]) && missing.find(names[i] + "\n") == std::string::npos)
            missing += names[i] + "\n";
    EXPECT_EQ(missing, "") << "sources without an assigner on the MOD page";
    std::string unresolved;
    for (const auto& [name, assigner] : assignersBelow(controlNamed(*opened.harness, "MainPane")))
        if (assigner->resolveSourceIndex() <= 0) unresolved += name + " (" + assigner->getName() + ")\n";
    EXPECT_EQ(unresolved, "") << "assigners whose source the engine does not offer";
}

TEST(ProductEditorModRouting, TheRackClonesOneRowPerSlotBoundToItsOwnSlot) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    auto* rack = dynamic_cast<QV_View_ModMatrixRack::Control*>(controlNamed(*opened.harness, "ModMatrixRack"));
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->cache.slotCount, kSlots);
    QV_AudioMan& engine = *opened.harness->engine();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string module = "MM" + std::to_string(slot);
        auto* row = dynamic_cast<QV_View_Pane*>(rack->findMember(module.c_str(), module.size()));
        ASSERT_NE(row, nullptr) << module;
        int bound = 0;
        std::string strays;
        visitControls(row->getFirstChildControl(), [&](QV_ViewControl& control) {
            for (int port = 0; port < control.getNumPorts(); ++port)
                if (const QV_ParameterPort* record = control.getPort(port); record && record->parameter) {
                    ++bound;
                    const std::string key = parameterKey(engine, *record->parameter);
                    if (key.rfind(module + ":", 0) != 0) strays += std::string(control.getName()) + " " + key + "\n";
                }
        });
        EXPECT_EQ(strays, "") << module;
        // Every value a user sets of a slot: "Active", "Source", "Via" and seven per destination.
        EXPECT_EQ(bound, 17) << module;
        EXPECT_NE(controlNamed(*opened.harness, (module + " SlotIndexLabel").c_str()), nullptr) << module;
    }
    // Nothing routed: only the empty slot offered for a new routing is on show.
    ASSERT_TRUE(showPage(*opened.harness, "MOD"));
    opened.harness->tick(2);
    settleAnimations(*opened.harness);
    EXPECT_EQ(shownRows(*rack), std::vector<std::string>{"MM1"});
}

TEST(ProductEditorModRouting, ASourceDroppedOnThePitchKnobRoutesThroughAFreeSlotAndLinksTheKnob) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ASSERT_TRUE(showPage(harness, "OSC"));
    harness.tick(2);
    auto* lfo = dynamic_cast<QV_View_ModAssigner*>(controlNamed(harness, "OscLFO1Assigner"));
    auto* envelope = dynamic_cast<QV_View_ModAssigner*>(controlNamed(harness, "OscEnv1Assigner"));
    auto* pitch = dynamic_cast<QV_View_Knob*>(controlNamed(harness, "OscPitch"));
    ASSERT_TRUE(lfo && envelope && pitch);
    ASSERT_TRUE(lfo->isVisible(true));
    ASSERT_TRUE(pitch->isVisible(true));
    ASSERT_GT(lfo->resolveSourceIndex(), 0);
    for (int slot = 1; slot <= kSlots; ++slot)
        ASSERT_LE(value(harness, "MM" + std::to_string(slot) + ":Dest1"), 0.0f) << "the default patch routes MM" << slot;
    EXPECT_EQ(pitch->modDepthParameter, nullptr);
    const QV_ParameterPort* port = pitch->getPort(0);
    ASSERT_TRUE(port && port->parameter);
    const float pitchIndex = float(port->parameter->ParamID);

    EXPECT_EQ(dragSourceOnto(harness, *lfo, *pitch), "");
    // The first slot carries the source to the pitch, at depth 0 until the user turns it.
    EXPECT_EQ(value(harness, "MM1:Source"), float(lfo->resolveSourceIndex()));
    EXPECT_EQ(value(harness, "MM1:Dest1"), pitchIndex);
    EXPECT_EQ(value(harness, "MM1:Depth1"), 0.0f);
    EXPECT_LE(value(harness, "MM2:Dest1"), 0.0f);
    // The knob is linked to the slot's depth, which its ring draws; the page stays where it was.
    ASSERT_NE(pitch->modDepthParameter, nullptr);
    EXPECT_EQ(parameterKey(*harness.engine(), *pitch->modDepthParameter), "MM1:Depth1");
    EXPECT_EQ(pitch->modAssigner, lfo);
    EXPECT_TRUE(lfo->active);
    EXPECT_TRUE(pitch->isVisible(true)) << "the drop left the OSC page";

    // A second source on the same knob takes the next free slot, and the knob shows that routing.
    EXPECT_EQ(dragSourceOnto(harness, *envelope, *pitch), "");
    EXPECT_EQ(value(harness, "MM2:Source"), float(envelope->resolveSourceIndex()));
    EXPECT_EQ(value(harness, "MM2:Dest1"), pitchIndex);
    EXPECT_EQ(value(harness, "MM1:Dest1"), pitchIndex);
    ASSERT_NE(pitch->modDepthParameter, nullptr);
    EXPECT_EQ(parameterKey(*harness.engine(), *pitch->modDepthParameter), "MM2:Depth1");
    EXPECT_FALSE(lfo->active);

    // Turning the slot's depth is what the ring follows.
    const float depth = 40.0f;
    harness.host()->getViewInterface()->view_setParameter(pitch->modDepthParameter->ParamID, &depth);
    harness.tick(2);
    EXPECT_EQ(pitch->lastDepthValue, depth);

    // The rack on the MOD page shows both routings and the empty slot after them.
    ASSERT_TRUE(showPage(harness, "MOD"));
    harness.tick(3);
    settleAnimations(harness);
    auto* rack = controlNamed(harness, "ModMatrixRack");
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(shownRows(*rack), (std::vector<std::string>{"MM1", "MM2", "MM3"}));
}

}  // namespace
