// Object paths of patch scripts: resolution and the accessors' reads and writes with run-time indices.
#include <gtest/gtest.h>

#include <string>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/Objects/QV_ObjectProperties.h"
#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"
#include "support/LogCapture.h"

namespace ObjectPathsTests {

namespace {

size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Module ids are Main 0, X1 to X3 1 to 3, and Osc 4. Volume has parameter id 0, the levels 1 to 3
// and Cutoff 4, and what follows belongs to Osc. Tests use these numbers directly, so a parameter
// inserted in the middle would shift them.
class ObjectPathsTest : public ::testing::Test {
protected:
    ObjectPathsTest() {
        using namespace QV_ParamStyle;
        for (const char* name : {"Main", "X1", "X2", "X3", "Osc"}) {
            int32_t id = int32_t(host.infos.size());
            host.addModule(name, name);
            core.moduleIds[name] = id;
        }
        core.add("Vol", "Volume", k_float, 0, 0.5f, 0, 1);
        for (int m = 1; m <= 3; ++m) level[m] = core.add("Lvl", "Level", k_float, m, float(m) / 10, 0, 1);
        cutoff = core.add("Cut", "Cutoff", k_float, 4, 42, 5, 150);
        while (core.table.size() < 10) core.add("F", "Filler", k_float, 4, 0);
        // The fillers before this loop bring the table to ten entries, so P1 to P4 get ids 10, 12,
        // 14 and 16; the filler after each one makes the array's stride 2.
        for (int n = 1; n <= 4; ++n) {
            core.add("P", ("P" + std::to_string(n)).c_str(), k_float, 4, float(100 + n));
            core.add("F", "Filler", k_float, 4, 0);
        }
        envAttack = core.add("A", "Env Attack", k_float, 4, 3);
        target = core.add("T", "Tgt", k_target, 4, -1, -1, 100);
        amp = core.add("Amp", "Amp", k_float, 4, 0, 0, 1, QV_ParamFlag::k_assignable);
        soft = core.add("Soft", "Soft", k_float, 4, 0);
        guarded = core.add("G", "Guarded", k_float, 4, 1);
        core.table[size_t(guarded)].flags2 |= QV_ParamFlag2::k_noPropertyWrite;
        // Gives each module its first parameter id and its count. Such a range can only describe
        // neighbouring ids, so the parameters of one module must be added one after another.
        for (size_t m = 0; m < host.owned.size(); ++m) {
            int32_t first = -1;
            int32_t count = 0;
            for (size_t id = 0; id < core.table.size(); ++id)
                if (core.table[id].moduleID == int32_t(m) && count++ == 0) first = int32_t(id);
            host.owned[m]->setRange(first, count);
        }
    }

    QVM_ObjectProperty* find(const char* path) { return keywords.findObject(path); }

    FakeStateCore core;
    FakeStateHost host;
    ParamKeyWords keywords{&core, &host};
    int32_t level[4] = {};
    int32_t cutoff, envAttack, target, amp, soft, guarded;
};

// The @ in a path stands for an index filled in later: slot 1 of indexSlots for a parameter, slot
// 0 for a module. The module count can't be written, so setting 99 has no effect.
TEST_F(ObjectPathsTest, GlobalCountsAndTheWholeTable) {
    QVM_ObjectProperty* modules = find("Global.numModules");
    QVM_ObjectProperty* parameters = find("Global.numParameters");
    ASSERT_TRUE(modules && parameters);
    EXPECT_EQ(modules->getInt(), 5);
    EXPECT_EQ(parameters->getInt(), core.stateParameterCount());
    modules->setInt(99);
    EXPECT_EQ(modules->getInt(), 5);

    QVM_ObjectProperty* value = find("Global.Parameter@");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->valueKind, 0);
    value->indexSlots[1] = 0;
    EXPECT_FLOAT_EQ(value->getFloat(), 0.5f);
    QVM_ObjectProperty* id = find("Global.Parameter@.id");
    ASSERT_TRUE(id);
    id->indexSlots[1] = 5;
    EXPECT_EQ(id->getInt(), 5);
    // -1 and the count are the nearest indices outside the table, and both read as 0.
    for (int16_t outside : {int16_t(-1), int16_t(core.stateParameterCount())}) {
        value->indexSlots[1] = outside;
        EXPECT_FLOAT_EQ(value->getFloat(), 0);
        value->setFloat(1);
    }
    EXPECT_EQ(find("Global.Parameter@.colour"), nullptr);
}

// Env Attack is one parameter with two words in its name, which the path joins with a dot. The
// third word can also be an attribute: min reads 5 from the same parameter whose value is 42.
TEST_F(ObjectPathsTest, ParametersAttributesAndSubParameters) {
    QVM_ObjectProperty* value = find("Osc.Cutoff");
    QVM_ObjectProperty* minimum = find("Osc.Cutoff.min");
    QVM_ObjectProperty* sub = find("Osc.Env.Attack");
    ASSERT_TRUE(value && minimum && sub);
    EXPECT_FLOAT_EQ(value->getFloat(), 42);
    EXPECT_FLOAT_EQ(minimum->getFloat(), 5);
    EXPECT_FLOAT_EQ(sub->getFloat(), 3);
    EXPECT_EQ(find("Osc.Nothing"), nullptr);
    EXPECT_EQ(find("Nowhere.Cutoff"), nullptr);
    EXPECT_EQ(find("Osc.Cutoff.a.colour"), nullptr);  // an unknown attribute word has no reading
    EXPECT_EQ(find(("Osc." + std::string(40, 'C')).c_str()), nullptr);
}

// X@ gathers X1 to X3 and counts from 1: index 2 reads 0.2, 0 falls back to the first module, and
// 4 is past the end and reads 0. P@ steps by its stride, so index 3 is id 10 + 2 · 2 = 14 with the
// value 103.
TEST_F(ObjectPathsTest, ModuleAndParameterArrays) {
    QVM_ObjectProperty* levels = find("X@.Level");
    ASSERT_TRUE(levels);
    auto* property = static_cast<QV_ParamProperty*>(levels);
    EXPECT_EQ(property->moduleCount, 3);
    struct { int16_t index; float expected; } modules[] = {{2, 0.2f}, {0, 0.1f}, {1, 0.1f}, {3, 0.3f}, {4, 0}};
    for (auto [index, expected] : modules) {
        levels->indexSlots[0] = index;
        EXPECT_FLOAT_EQ(levels->getFloat(), expected) << index;
    }

    QVM_ObjectProperty* array = find("Osc.P@");
    ASSERT_TRUE(array);
    auto* parameters = static_cast<QV_ParamProperty*>(array);
    EXPECT_EQ(parameters->count, 4);
    EXPECT_EQ(parameters->stride, 2);
    array->indexSlots[1] = 3;
    EXPECT_FLOAT_EQ(array->getFloat(), 103);
    EXPECT_EQ(parameters->firstIds[0] + 2 * 2, 14);
    array->indexSlots[1] = 5;
    EXPECT_FLOAT_EQ(array->getFloat(), 0);

    // X1 and X2 have "Level"; a module array where a later module lacks the name is refused.
    core.table[size_t(level[3])].longName[0] = 'Z';
    EXPECT_EQ(find("X@.Level"), nullptr);
}

// Module@ takes the module id itself, from 0 to 4, unlike the numbering of X@. An id past the end
// reads 0 and leaves a log line.
TEST_F(ObjectPathsTest, AnyModuleAndAnyParameter) {
    LogCapture log;
    QVM_ObjectProperty* id = find("Module@.id");
    ASSERT_TRUE(id);
    id->indexSlots[0] = 0;
    EXPECT_EQ(id->getInt(), 0);
    id->indexSlots[0] = 3;
    EXPECT_EQ(id->getInt(), 3);
    id->indexSlots[0] = 5;
    EXPECT_EQ(id->getInt(), 0);
    EXPECT_TRUE(log.contains("NO MODULE FOUND! 5\n"));

    QVM_ObjectProperty* maximum = find("Module@.Parameter@.max");
    ASSERT_TRUE(maximum);
    EXPECT_EQ(maximum->valueKind, 0);
    // Parameter@ counts within the chosen module here: module 2 is X2, and its index 0 is the
    // Level with id 2, whose maximum is 1.
    maximum->indexSlots[0] = 2;
    maximum->indexSlots[1] = 0;
    EXPECT_FLOAT_EQ(maximum->getFloat(), 1);
    maximum->indexSlots[1] = 1;  // X2 has one parameter
    EXPECT_FLOAT_EQ(maximum->getFloat(), 0);

    // Which module is meant is known only at run time, so a parameter name after Module@ is
    // refused when the path is resolved.
    EXPECT_EQ(find("Module@.Cutoff"), nullptr);
    EXPECT_TRUE(log.contains("Cannot directly access parameters of Module[]/n"));
    EXPECT_EQ(find("Module@.a.b.max"), nullptr);
    EXPECT_TRUE(log.contains("woah, numStrings == 4\n"));
    EXPECT_TRUE(log.contains("Cannot directly access parameters of Module[] or Parameter[]/n"));
}

// A target selector stores another parameter's id and takes only assignable ones: Soft lacks the
// flag and leaves -1, while Amp has it and its id is stored. A parameter with k_noPropertyWrite
// keeps its value, and a write through min doesn't reach the value of Cutoff.
TEST_F(ObjectPathsTest, WritesRespectTargetsAndProtection) {
    QVM_ObjectProperty* selector = find("Osc.Tgt");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->valueKind, 1);
    selector->setInt(soft);
    EXPECT_FLOAT_EQ(core.values[size_t(target)], -1);
    LogCapture log;
    selector->setInt(amp);
    EXPECT_FLOAT_EQ(core.values[size_t(target)], float(amp));
    EXPECT_TRUE(log.contains("setting Parameter " + std::to_string(target) + " (Tgt) to "));

    QVM_ObjectProperty* protectedValue = find("Osc.Guarded");
    ASSERT_TRUE(protectedValue);
    protectedValue->setFloat(0.25f);
    EXPECT_FLOAT_EQ(core.values[size_t(guarded)], 1);
    QVM_ObjectProperty* minimum = find("Osc.Cutoff.min");
    minimum->setFloat(99);
    EXPECT_FLOAT_EQ(core.values[size_t(cutoff)], 42);
}

TEST_F(ObjectPathsTest, LongPathsAndMethods) {
    LogCapture log;
    // Eight dots are one over the limit, and the warning must appear exactly once for the whole
    // path.
    keywords.findObject("a.b.c.d.e.f.g.h.i");
    EXPECT_EQ(occurrences(log.text(), "Eeeek, more than 7 dots in an Object. That doesn't work here/n"), 1u);
    // No method is found on these paths, whether the object before the dot exists, is an array or
    // is unknown.
    for (const char* path : {"Osc.doIt", "X@.run", "Module@.go", "Nowhere.x"})
        EXPECT_EQ(keywords.findObjectMethod(path), nullptr) << path;
}

}  // namespace

}  // namespace ObjectPathsTests
