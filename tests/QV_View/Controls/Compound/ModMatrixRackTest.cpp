/*
 * Exercises a rack that shows one view per modulation matrix slot, cloned from a prototype pane,
 * and decides which slots appear, in what order and on which layer. A table engine supplies twelve
 * slot modules and the texts that name sources and targets. The tests write slot values straight
 * into that engine and then ask the rack for its slot names, or tell it of a change and look at
 * the values and undo steps that result. Deleting a slot closes the gap by moving later slots up
 * and adjusts targets that point into the matrix, so slot numbers and Dest1 values have to stay in
 * step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Modulation/ModulationScene.h"

namespace ModMatrixRackTests {

namespace {

using QV_View_ModMatrixRack::Control;
constexpr int kSlots = 12;
// A position is the Dest1 value plus 1, since the values start at -1. "MM1:Depth1" is position 4
// and value 3, and "MM2:Depth1" is position 6 and value 5.
constexpr int kTargetFirst = 4;  // "Dest1" positions: 0 none, 1 to 3 the oscillator, then two per slot
constexpr int kStride = 2;

// Modules "LFO1", "Env2", an oscillator, and twelve slot modules with "Source", "Via", "Dest1", "SH1", "Active",
// "Depth1". "Dest1" names the oscillator's three parameters, then "MM<k>:Depth1" and "MM<k>:Via" of every slot.
struct RackEngine : ViewInterfaceFixture::TableInterface {
    RackEngine() {
        addModule({"LFO1"}, "LFO1");
        addModule({"Env2"}, "Env2");
        const int osc = addModule({"OSC1"}, "OSC1");
        for (const char* name : {"Cut", "Res", "Vol"}) add(osc, {name}, QV_ParamStyle::k_float, 0, 100);
        // The slot modules are added one after another, because the bench reaches slot n as
        // firstSlot + n - 1.
        for (int k = 1; k <= kSlots; ++k) {
            const int module = addModule({("MM" + std::to_string(k)).c_str()}, ("Matrix " + std::to_string(k)).c_str());
            if (k == 1) firstSlot = module;
            add(module, {"Source"}, QV_ParamStyle::k_integer, 0, 2);
            add(module, {"Via"}, QV_ParamStyle::k_integer, 0, 2);
            // The top value is 2 + 12 * 2 = 26, which is position 27 and so "MM12:Via", the last
            // target. The default of -1 means no target.
            add(module, {"Dest1"}, QV_ParamStyle::k_integer, -1, 2 + kSlots * kStride).defaultValue = -1;
            add(module, {"SH1"}, QV_ParamStyle::k_integer, 0, 2);
            add(module, {"Active"}, QV_ParamStyle::k_integer, 0, 1).defaultValue = 1;
            add(module, {"Depth1"}, QV_ParamStyle::k_float, -100, 100);
        }
        // A fresh engine therefore has each slot without source or target, but with Active at 1.
        for (size_t i = 0; i < records.size(); ++i) values[i] = records[i].defaultValue;
    }
    // Gives Source and Dest1 values readable names made of a module and, for targets, a parameter.
    // Other parameters, and a Source value outside 0 to 2, come out as the plain number.
    QV_ValueString valueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value, int) override {
        const QV_ParameterInfo* record = getParameterInfo(index, false);
        const int v = value.tag == QV_ValueVariant::kInteger ? value.payload.i : int(value.payload.f);
        QV_ValueString text;
        std::string name = std::to_string(v);
        if (record && std::string(record->shortName) == "Source") {
            const char* sources[] = {"Off", "LFO1", "Env2"};
            if (v >= 0 && v < 3) name = sources[v];
        } else if (record && std::string(record->shortName) == "Dest1") {
            // Value 6 is position 7: (7 - 4) / 2 + 1 = 2 gives the slot, and the remainder 1 picks
            // the second target, so the text is "MM2:Via".
            const int position = v + 1;
            if (position == 0) name = "none";
            else if (position < kTargetFirst) name = "OSC1:p" + std::to_string(position);
            else
                name = "MM" + std::to_string((position - kTargetFirst) / kStride + 1) +
                       ((position - kTargetFirst) % kStride == 0 ? ":Depth1" : ":Via");
        }
        std::snprintf(text.valueText, sizeof text.valueText, "%s", name.c_str());
        return text;
    }
    QV_ValueString getParameterText(QV_View_Interface*, int32_t index, int flags) override {
        // The stored float is cut to an integer first, so a fractional depth shows only its whole
        // part.
        return valueToString(this, index, QV_ValueVariant::fromInt(int(values[size_t(index)])), flags);
    }
    // The whole engine state is every value.
    std::vector<uint8_t> getStateInfo(const char*) override {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        return {bytes, bytes + values.size() * sizeof(float)};
    }
    void setStateInfo(const void* data, int length, const char*, int) override {
        // The state is a raw copy of the floats, so a block of a different length cannot belong to
        // this table and is ignored.
        if (size_t(length) == values.size() * sizeof(float)) std::memcpy(values.data(), data, size_t(length));
    }
    int firstSlot = 0;
};

struct RackBench {
    RackBench() {
        engine.publishModules();
        host = std::make_unique<ViewInterfaceFixture::RecordingViewMan>(&engine);
        // Clones are made by type name, as the editor makes every control.
        ModulationScene::registerControlTypes(*host);
        root = new QV_ViewControl(host.get(), {0, 0, 800, 600});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host->setRootControl(root);
        prototype = new QV_View_Pane(host.get(), {0, 0, 200, 30});
        prototype->setName("SlotPane");
        root->addControl(prototype, QV_ViewControl::kAllLayers, false);
        // The order fixes the numbers that layerOf returns: 0 for "on", 1 for "new" and 2 for
        // "off".
        for (const char* layer : {"on", "new", "off"}) prototype->createLayer(layer);
        auto* label = new QV_View_Label(host.get(), {0, 0, 20, 12});
        label->setName("SlotIndexLabel");
        prototype->addControl(label, QV_ViewControl::kAllLayers, true);
        auto* button = new QV_View_Button(host.get(), {20, 0, 12, 12});
        button->setName("SlotDeleteButton");
        prototype->addControl(button, QV_ViewControl::kAllLayers, true);
        auto* knob = new QV_View_Knob(host.get(), {40, 0, 24, 24});
        knob->setName("SourceKnob");
        prototype->addControl(knob, QV_ViewControl::kAllLayers, true);
        // The prototype's knob is bound to the first slot. Each clone must be rebound to the same
        // parameter of its own slot, which the first test checks on slot 3.
        knob->connectParameterPort(0, engine.findParameterInModule(engine.firstSlot, "Depth1"));
        rack = new Control(host.get(), {300, 0, 220, 400});
        root->addControl(rack, QV_ViewControl::kAllLayers, false);
        rack->setProperty("SlotPrototype", 1, "SlotPane");
        // The prototype has to be named before this message, as the tests expect the slot views to
        // exist as soon as the bench is built.
        rack->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
    ~RackBench() {
        host->setRootControl(nullptr);
        delete root;
    }
    // Slots count from 1. The reference leads straight into the engine's values, so writing
    // through it tells the rack nothing, and a test has to call the rack itself when it should
    // react. The name must exist in the slot module, because the result of the lookup is used
    // unchecked.
    float& value(int slot, const char* name) {
        return engine.values[size_t(engine.findParameterInModule(engine.firstSlot + slot - 1, name)->ParamID)];
    }
    // Source 0 with dest -1 leaves a slot unassigned. Via is overwritten too, with 0 unless given,
    // while SH1, Active and Depth1 keep their values.
    void assign(int slot, int source, int dest, int via = 0) {
        value(slot, "Source") = float(source);
        value(slot, "Dest1") = float(dest);
        value(slot, "Via") = float(via);
    }
    // A slot's view is a member of the rack named after the module, such as "MM3". The result is
    // null if there is no such view.
    QV_View_Pane* pane(int slot) {
        const std::string name = "MM" + std::to_string(slot);
        return dynamic_cast<QV_View_Pane*>(rack->findMember(name.c_str(), name.size()));
    }
    // -1 without a slot view.
    int layerOf(int slot) {
        QV_View_Pane* view = pane(slot);
        return view ? view->getCurrentLayer() : -1;
    }

    RackEngine engine;
    std::unique_ptr<ViewInterfaceFixture::RecordingViewMan> host;
    QV_ViewControl* root = nullptr;
    QV_View_Pane* prototype = nullptr;
    Control* rack = nullptr;
};

TEST(ModMatrixRack, FindsItsSlotsAndBuildsOneReboundViewPerSlot) {
    RackBench bench;
    EXPECT_EQ(bench.rack->cache.slotCount, kSlots);
    EXPECT_EQ(bench.rack->cache.matrixTargetFirst, kTargetFirst);
    EXPECT_EQ(bench.rack->cache.matrixTargetStride, kStride);
    QV_ViewControl* slot3 = bench.pane(3);
    ASSERT_NE(slot3, nullptr);
    const struct {
        int slot;
        const char* text;
    } labels[] = {{3, "03"}, {12, "12"}};
    for (const auto& c : labels) {
        // A clone's children get the slot name in front of their prototype name, which keeps them
        // apart in a search by name.
        const std::string name = "MM" + std::to_string(c.slot) + " SlotIndexLabel";
        auto* label = dynamic_cast<QV_View_Label*>(QV_GuiObject::findObjectByName(bench.rack, name.c_str()));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_STREQ(label->getText(), c.text);
    }
    auto* knob = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(bench.rack, "MM3 SourceKnob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getParamInfo(0), bench.engine.findParameterInModule(bench.engine.firstSlot + 2, "Depth1"));
}

TEST(ModMatrixRack, ShowsSortedAssignedSlotsThenPartlyAssignedThenOneEmptySlot) {
    RackBench bench;
    EXPECT_EQ(bench.rack->collectSlotNames(), std::vector<std::string>{"MM1"});
    EXPECT_EQ(bench.layerOf(1), 1) << "the empty slot offered for a new assignment";

    // Sources alternate between 2 and 1 and targets run through 0 to 2, so each of the twelve
    // slots has both.
    for (int slot = 1; slot <= kSlots; ++slot) bench.assign(slot, 1 + slot % 2, slot % 3);
    EXPECT_EQ(bench.rack->collectSlotNames().size(), size_t(kSlots)) << "no empty view once all are assigned";

    for (int slot = 5; slot <= kSlots; ++slot) bench.assign(slot, 0, -1);
    // MM2 and MM4 have source 1 and come first. MM3 and MM1 share source 2, where via 0 goes
    // before via 1. MM5 is the first unassigned slot and closes the list.
    bench.assign(1, 2, 0, 1);
    bench.assign(2, 1, 0);
    bench.assign(3, 2, 0, 0);
    bench.assign(4, 1, 1);
    bench.value(2, "Active") = 0;
    bench.rack->cache.altSortMode = QV_View_ModMatrixRack::kBySource;
    EXPECT_EQ(bench.rack->collectSlotNames(), (std::vector<std::string>{"MM2", "MM4", "MM3", "MM1", "MM5"}))
        << "by source, equal sources by via";
    EXPECT_EQ(bench.layerOf(2), 2) << "an inactive slot";
    EXPECT_EQ(bench.layerOf(4), 0);

    // A bound port decides from then on; its 7 sorts by slot.
    bench.rack->connectParameterPort(0, bench.engine.findParameterInModule(bench.engine.firstSlot, "Source"));
    const float seven = 7;
    // Setting the value only raises a flag here, which stays up until timer() picks it up and
    // clears it.
    bench.rack->setParameterValue(0, &seven);
    EXPECT_TRUE(bench.rack->sortModeChanged.load());
    bench.rack->timer();
    EXPECT_FALSE(bench.rack->sortModeChanged.load());
    EXPECT_EQ(bench.rack->collectSlotNames(), (std::vector<std::string>{"MM1", "MM2", "MM3", "MM4", "MM5"}));
}

TEST(ModMatrixRack, SourceFilterHidesForeignCompleteSlotsAndKeepsPartlyAssignedOnesAfterTheMatches) {
    RackBench bench;
    bench.assign(1, 2, 0);   // Env2: complete, foreign
    bench.assign(2, 0, 1);   // partly assigned: a target without a source
    bench.assign(3, 1, 2);   // LFO1: a match
    bench.assign(4, 1, -1);  // partly assigned: a source without a target
    std::snprintf(bench.rack->cache.filterText, sizeof bench.rack->cache.filterText, "LFO1");
    bench.rack->cache.filterMode = 1;
    bench.rack->cache.filterTarget = 1;
    // The fields were written directly, so the rack is told which one changed by its address. It
    // then turns the filter text into the lists of names checked below.
    bench.rack->onAttributeChanged(&bench.rack->cache.filterMode);
    EXPECT_EQ(bench.rack->cache.sourceFilterNames, std::vector<std::string>{"LFO1"});
    EXPECT_TRUE(bench.rack->cache.targetFilterNames.empty());
    // MM1 is complete with another source and drops out. MM3 matches, MM2 and MM4 follow in slot
    // order, and MM5 is the empty slot.
    EXPECT_EQ(bench.rack->collectSlotNames(), (std::vector<std::string>{"MM3", "MM2", "MM4", "MM5"}));
    std::snprintf(bench.rack->cache.filterText, sizeof bench.rack->cache.filterText, "Nowhere");
    bench.rack->onAttributeChanged(bench.rack->cache.filterText);
    EXPECT_TRUE(bench.rack->cache.sourceFilterNames.empty()) << "an unknown module filters nothing";
}

TEST(ModMatrixRack, DeletingASlotMovesTheLaterOnesUpAndRetargetsAsOneStep) {
    RackBench bench;
    // Slot 6 gives 3 + 5 * 2 = 13, the value for position 14.
    const auto depthOf = [](int slot) { return kTargetFirst - 1 + (slot - 1) * kStride; };  // "MM<slot>:Depth1"
    for (int slot = 1; slot <= 6; ++slot) bench.assign(slot, 1, 0);
    bench.value(3, "Source") = 0;
    bench.value(3, "Dest1") = -1;
    bench.value(4, "Via") = 2;
    bench.value(5, "Dest1") = float(depthOf(6));  // into a moved slot: follows it
    bench.value(1, "Dest1") = float(depthOf(3));  // into the deleted slot: back to the default
    // Slot 3 is now a gap between assigned slots, and reporting its change closes it: 4 moves to
    // 3, 5 to 4 and 6 to 5, and slot 6 is reset. The target 13 in old slot 5 becomes 11, because
    // its slot 6 is now slot 5.
    bench.rack->onMatrixParameterChanged(bench.engine.findParameterInModule(bench.engine.firstSlot + 2, "Source")->ParamID);
    ASSERT_EQ(bench.host->steps.size(), 1u);
    EXPECT_FLOAT_EQ(bench.value(3, "Via"), 2) << "slot 4 moved to 3";
    EXPECT_FLOAT_EQ(bench.value(4, "Dest1"), float(depthOf(5))) << "slot 5 moved to 4 and points at slot 6, now 5";
    EXPECT_FLOAT_EQ(bench.value(5, "Source"), 1) << "slot 6 moved to 5";
    EXPECT_FLOAT_EQ(bench.value(6, "Source"), 0) << "the last moved slot is reset";
    EXPECT_FLOAT_EQ(bench.value(6, "Active"), 1);
    EXPECT_FLOAT_EQ(bench.value(1, "Dest1"), -1);

    const size_t steps = bench.host->steps.size();
    // Slots 1 to 5 are in use after the move, so clearing slot 5 leaves nothing behind it to shift
    // and no undo step is added.
    bench.value(5, "Source") = 0;
    bench.value(5, "Dest1") = -1;
    bench.rack->onMatrixParameterChanged(bench.engine.findParameterInModule(bench.engine.firstSlot + 4, "Source")->ParamID);
    EXPECT_EQ(bench.host->steps.size(), steps) << "the last assigned slot leaves no gap";

    for (int slot = 1; slot <= kSlots; ++slot) bench.assign(slot, 2, 1);
    QV_View_Button* twelve =
        dynamic_cast<QV_View_Button*>(QV_GuiObject::findObjectByName(bench.rack, "MM12 SlotDeleteButton"));
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->menuDelegate, bench.rack);
    // The rack takes the slot number from the button's name. Slot 12 has no later slot to move up,
    // so it is just reset and slot 11 keeps its source.
    bench.rack->menuDelegate_performMenu(twelve, {0, 0}, 0);
    EXPECT_FLOAT_EQ(bench.value(12, "Source"), 0);
    EXPECT_FLOAT_EQ(bench.value(11, "Source"), 2);
    // All twelve slots are assigned again. Deleting one of them would end with slot 12 reset, so
    // its Source staying at 2 shows that none of the names below deleted a slot.
    bench.value(12, "Source") = 2;
    QV_View_Button stray(bench.host.get(), {0, 0, 1, 1});
    // A number past the last slot, one that is not a number, and 0, which lies below the first
    // slot.
    for (const char* name : {"MM13 SlotDeleteButton", "MMx SlotDeleteButton", "MM0 SlotDeleteButton"}) {
        stray.setName(name);
        bench.rack->menuDelegate_performMenu(&stray, {0, 0}, 0);
        EXPECT_FLOAT_EQ(bench.value(12, "Source"), 2) << name;
    }
}

TEST(ModMatrixRack, OneUndoRestoresADeletedSlotWhole) {
    RackBench bench;
    for (int slot = 1; slot <= 5; ++slot) bench.assign(slot, 1 + slot % 2, slot % 3, slot % 2);
    // These values differ from the defaults, so an undo that brought back only the source, target
    // and via would be caught.
    bench.value(3, "SH1") = 2;
    bench.value(3, "Active") = 0;
    bench.value(3, "Depth1") = 40;
    bench.value(5, "Dest1") = float(kTargetFirst - 1 + 3 * kStride);  // "MM4:Depth1": retargeted by the delete
    // A copy of the whole table, so the comparison after the undo also covers the slots that were
    // moved and the one whose target was changed.
    const std::vector<float> before = bench.engine.values;
    QV_View_Button* three =
        dynamic_cast<QV_View_Button*>(QV_GuiObject::findObjectByName(bench.rack, "MM3 SlotDeleteButton"));
    ASSERT_NE(three, nullptr);
    bench.rack->menuDelegate_performMenu(three, {0, 0}, 0);
    ASSERT_EQ(bench.host->steps.size(), 1u);
    // The step belongs to the host's list, so only a reference is taken.
    QV_UndoObject& step = *bench.host->steps[0];
    EXPECT_STREQ(step.getName(), "Delete Modmatrix Slot");
    ASSERT_TRUE(step.commit());
    const std::vector<float> after = bench.engine.values;
    ASSERT_NE(after, before);
    step.undo();
    // The undo has to reverse the delete, the moves and the retargeting together, as there is a
    // single step for all of them.
    EXPECT_EQ(bench.engine.values, before) << "every value of every slot is back";
    step.redo();
    EXPECT_EQ(bench.engine.values, after);
}

// Which list a slot lands in with a filter: 1 shown and sorted, 2 shown after them, 3 a candidate for the empty
// slot, 0 not shown.
TEST(ModMatrixRack, FilterTableSortsEachSlotIntoItsList) {
    const int dOsc = 0;                              // "OSC1:p1": a target in the filtered module
    const int dSlot = kTargetFirst - 1;              // "MM1:Depth1": a target elsewhere
    enum Names { kSourceOnly, kTargetOnly, kBoth };
    // With one filter, a complete slot that does not match gets 0, as with source 2 under
    // kSourceOnly. With both, a match on either side is enough for 1: source 1 with dSlot, or
    // source 2 with dOsc. A slot with a target but no source gets 2 even if that target is in the
    // filtered module.
    const struct {
        Names names;
        int source, dest, via, sh;
        int list;
    } cases[] = {
        {kSourceOnly, 0, dOsc, 0, 0, 2},  {kSourceOnly, 0, -1, 1, 0, 2}, {kSourceOnly, 0, -1, 0, 0, 3},
        {kSourceOnly, 1, -1, 0, 0, 2},    {kSourceOnly, 1, dOsc, 0, 0, 1}, {kSourceOnly, 2, dOsc, 0, 0, 0},
        {kTargetOnly, 0, dOsc, 0, 0, 2},  {kTargetOnly, 1, dOsc, 0, 0, 1}, {kTargetOnly, 1, dSlot, 0, 0, 0},
        {kTargetOnly, 1, -1, 0, 0, 2},    {kTargetOnly, 0, -1, 0, 1, 2},   {kTargetOnly, 0, -1, 0, 0, 3},
        {kBoth, 1, dSlot, 0, 0, 1},       {kBoth, 2, dOsc, 0, 0, 1},       {kBoth, 2, dSlot, 0, 0, 3},
        {kBoth, 0, -1, 1, 0, 3},          {kBoth, 2, -1, 0, 0, 2},         {kBoth, 0, dSlot, 0, 0, 2},
    };
    for (const auto& c : cases) {
        // A new bench for each row keeps the values of one case out of the next; slots 2 to 12
        // stay at their defaults.
        RackBench bench;
        bench.assign(1, c.source, c.dest, c.via);
        bench.value(1, "SH1") = float(c.sh);
        bench.rack->cache.filterMode = 1;
        // The name lists are filled directly, without going through the filter text. Each list is
        // skipped only when the row filters by the other side alone, so kBoth fills the two of
        // them.
        if (c.names != kTargetOnly) bench.rack->cache.sourceFilterNames = {"LFO1"};
        if (c.names != kSourceOnly) bench.rack->cache.targetFilterNames = {"OSC1"};
        const QV_View_ModMatrixRack::Cache::Lists lists = bench.rack->cache.classifySlots();
        // Looks for slot 1 alone, the one slot that the row sets up; what happens to the other
        // eleven does not matter here.
        const auto holds = [&](const std::vector<QV_View_ModMatrixRack::SlotInfo>& list) {
            for (const auto& info : list)
                if (info.module == bench.engine.firstSlot) return true;
            return false;
        };
        // The first list that holds the slot decides, and 0 means that it is in none of the three.
        const int list = holds(lists.sorted) ? 1 : holds(lists.unsorted) ? 2 : holds(lists.hidden) ? 3 : 0;
        EXPECT_EQ(list, c.list) << "names " << c.names << ", source " << c.source << ", dest " << c.dest << ", via "
                                << c.via << ", sh " << c.sh;
    }
}

}  // namespace

}  // namespace ModMatrixRackTests
