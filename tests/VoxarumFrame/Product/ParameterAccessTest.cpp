// Values, texts and look-ups through the audio manager.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/VoxarumFrame/Product/AudioManTestSupport.h"
#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "support/LogCapture.h"

namespace ParameterAccessTests {

namespace {

using namespace QV_ParamStyle;

// Builds an integer source parameter that accepts only the listed values. They are kept as bits,
// 32 to a word: 5 sets bit 5 of word 0, and 37 would set bit 5 of word 1. The words are cleared
// first so that no other value counts as allowed.
QV_ParameterInfo selector(float maximum, std::initializer_list<int> allowed) {
    QV_ParameterInfo record = QV_ParameterInfo::make("Src", "Source", k_integer, 0, 0, maximum, 0);
    record.flags |= QV_ParamFlag::k_modSource;
    record.hasAllowedValues = 1;
    std::memset(record.allowedValues, 0, sizeof record.allowedValues);
    for (int v : allowed) record.allowedValues[v / 32] |= 1u << (v % 32);
    return record;
}

// Runs a manager over a small table with one parameter for each kind of behaviour: value texts, a
// signed integer, a plain float with an alias, a selector, a read-only meter and a list that
// starts at 1.
class ParameterAccess : public ::testing::Test {
protected:
    void SetUp() override {
        man.engage();
        core = man.core;
    }
    // Resolves ids by name, so the tests do not depend on positions in the table. The result is
    // dereferenced at once, so the name must exist.
    int32_t id(const char* name) { return man.findParameterByName(name)->ParamID; }

    static void declare(ParamCore& core) {
        core.add("Osc", QV_ParameterInfo::make("Wave", "Waveform", k_integer, 11, 0, 2, 0),
                 {"Sine", "Triangle", "Saw"});
        core.add("Osc", QV_ParameterInfo::make("Sw", "Switch", k_integer, 11, 0, 1, 0), {"Off", "On"});
        core.add("Osc", QV_ParameterInfo::make("Oct", "Octave", k_integer, 0, -3, 3, 0));
        // The only parameter here with the automatable flag, so it has the automatable index 0
        // while its place in the full table is another one.
        core.add("Filt", QV_ParameterInfo::make("Time", "Time", k_float, 0, 0, 10, 1)
                             .withAlias("Tm")
                             .withFlags(QV_ParamFlag::k_automatable));
        core.add("Filt", QV_ParameterInfo::make("Sel", "Selector", k_target, 0, 0, 127, 0));
        core.add("Filt", QV_ParameterInfo::make("Lvl", "Level", k_meter, 0, 0, 1, 0));
        // The range runs from 1 to 4 but there are three texts, which leaves 4 as a valid value
        // without a text.
        core.add("Filt", QV_ParameterInfo::make("List", "List", k_integer, 11, 1, 4, 1), {"A", "B", "C"});
    }

    FreshInstanceRecords records;
    ParamAudioMan man{declare};
    ParamCore* core = nullptr;
};

TEST_F(ParameterAccess, SetParameterValueRoundsClampsAndMovesToAllowedValues) {
    struct Case {
        QV_ParameterInfo record;
        float value;
        float expected;
    };
    // Has the same range and input as the k_integer case below. 2.6 rounds to 3 in both, but only
    // the integer is brought back to its maximum of 2.
    QV_ParameterInfo style5 = QV_ParameterInfo::make("S5", "S5", k_target, 0, 0, 2, 0);
    const Case cases[] = {
        {selector(7, {0, 5}), 3, 5},  // next allowed above
        {selector(4, {0, 5}), 3, 0},  // none above within the range: the one below
        {selector(7, {3}), 3, 3},     // allowed as it is
        {style5, 2.6f, 3},            // rounded, not clamped
        {QV_ParameterInfo::make("S0", "S0", k_integer, 0, 0, 2, 0), 2.6f, 2},
        {QV_ParameterInfo::make("F", "F", k_float, 0, -1, 1, 0), -7.25f, -1},
    };
    for (const Case& c : cases) {
        // Every case gets its own parameter, so no value carries over from the case before. The
        // entry is read by index afterwards because adding may move the table.
        int32_t index = core->add("Osc", c.record);
        man.setParameterValue(index, false, c.value);
        EXPECT_EQ(core->parameters[index].value, c.expected) << c.record.shortName << " " << c.value;
    }
}

TEST_F(ParameterAccess, SetParameterValueFiltersWhatReachesTheCore) {
    LogCapture log;
    int32_t time = id("Time");
    // Written into the table directly, so nothing is sent yet and the next call offers the value
    // that is already there.
    core->parameters[time].value = 4;
    man.setParameterValue(time, false, 4);
    EXPECT_TRUE(core->sent.empty()) << "an equal value sends nothing";

    // NaN differs from every number, including itself, so a test for an equal value cannot stop
    // it. It needs its own check, and the old value 4 must survive.
    man.setParameterValue(time, false, NAN);
    EXPECT_TRUE(log.contains("ALERT! NAN passed to setParameterValue for id: " + std::to_string(time)));
    EXPECT_EQ(core->parameters[time].value, 4);

    man.setParameterValue(0, true, NAN);  // automatable numbering: the alert names the index as given
    EXPECT_TRUE(log.contains("ALERT! NAN passed to setParameterValue for id: 0"));

    // This is the first value to reach the core in this test. The count of 1 is then the mark that
    // the read-only meter must not raise.
    man.setParameterValue(id("Sel"), false, NAN);
    EXPECT_EQ(core->sent.size(), 1u) << "NaN on a selector is not rejected";

    man.setParameterValue(id("Lvl"), false, 0.5f);
    EXPECT_EQ(core->sent.size(), 1u) << "read-only parameters ignore values";

    man.setParameterValue(999, false, 1);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::setParameterValue - Something is requesting unknown ParamInfo 999"));

    // Any number but 0 would do here. It shows that an accepted value sets the countdown back to
    // 0.
    man.setRunListCountdown(7);
    man.setParameterValue(id("Oct"), false, 2);
    EXPECT_EQ(man.getRunListCountdown(), 0);
    EXPECT_EQ(man.getLastTouchedParameter(), id("Oct"));
    // A selector does not just leave the last touched parameter alone. It replaces the id of Oct
    // with 0.
    man.setParameterValue(id("Sel"), false, 3);
    EXPECT_EQ(man.getLastTouchedParameter(), 0) << "selectors are not tracked as touched";

    // Time runs from 0 to 10, so the normalized 0.25 stands for 2.5.
    man.setParameterValueNormalized(time, false, 0.25f);
    EXPECT_FLOAT_EQ(core->parameters[time].value, 2.5f);
}

TEST_F(ParameterAccess, ValueForTextReadsListsIntegersAndUnits) {
    struct Case {
        const char* parameter;
        const char* text;
        float value;
        bool ok;
    };
    core->parameters[id("Sw")].value = 1;
    // "tri" is enough to find Triangle, whatever its case. " 12" is read past the space and then
    // limited to the octave maximum of 3. "1,5 s" takes the comma as the decimal point and leaves
    // out the unit. A text that cannot be read gives 0 with ok false, and since 0 is also a valid
    // value, callers have to look at the flag.
    const Case cases[] = {
        {"Wave", "tri", 1, true}, {"Sw", "on", 1, true},     {"Sw", "+", 1, true},  {"Wave", "", 0, true},
        {"Oct", " 12", 3, true},  {"Oct", "x", 0, false},    {"Time", "1,5 s", 1.5f, true},
        {"Time", "abc", 0, false}, {"Time", "2.5", 2.5f, true},
    };
    for (const Case& c : cases) {
        auto [value, ok] = man.getValueForText(id(c.parameter), c.text, false, false);
        EXPECT_EQ(ok, c.ok) << c.parameter << " '" << c.text << "'";
        EXPECT_FLOAT_EQ(value, c.value) << c.parameter << " '" << c.text << "'";
    }
    // The last argument asks for the value on the 0 to 1 scale, so 2.5 out of 10 comes back as
    // 0.25.
    auto [normalized, ok] = man.getValueForText(id("Time"), "2.5", false, true);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(normalized, 0.25f);
}

TEST_F(ParameterAccess, ListTextsAndTheirValues) {
    LogCapture log;
    int32_t list = id("List");
    // Texts are counted from the minimum of the parameter, which is 1 here. The value 3 picks the
    // text at position 2, which is C, and 4 points one past the end and gives n/a.
    core->parameters[list].value = 3;
    EXPECT_STREQ(man.getParameterValueText(list, false), "C");
    core->parameters[list].value = 4;
    EXPECT_STREQ(man.getParameterValueText(list, false), "n/a");
    EXPECT_EQ(man.getValueString(id("Wave"), 0).format(), "Sine");

    // The way back adds the minimum again, so B at position 1 is the value 2.
    EXPECT_EQ(man.getValueForValueString(list, "B", false), 2);
    // Case matters here, unlike in getValueForText. The 0 for a failed search lies below the
    // minimum of this list, but for a list that starts at 0 it would look like the first entry.
    EXPECT_EQ(man.getValueForValueString(list, "b", false), 0);
    EXPECT_TRUE(log.contains("ALERT: QV_AudioMan::getValueForValueString Param " + std::to_string(list) +
                             " has no value b"));
    // A parameter without any texts gets a message of its own, so the two failures can be told
    // apart in the log.
    EXPECT_EQ(man.getValueForValueString(id("Time"), "1", false), 0);
    EXPECT_TRUE(log.contains("ALERT: QV_AudioMan::getValueForValueString Param " + std::to_string(id("Time")) +
                             " has no value strings"));

    core->setText("PFile", "My Patch");
    EXPECT_EQ(man.getAlternativeValueString(id("PFile"), 0, 0).format(), "My Patch");
    // Without the alternative unit switched on, the display text is the ordinary value text.
    EXPECT_EQ(man.getDisplayValueString(id("Time"), 0).format(), man.getValueString(id("Time"), 0).format());
}

// A bad index must not stop the caller. Look-ups of objects give null and values give 0, and the
// alerts name the index that was asked for.
TEST_F(ParameterAccess, UnknownIndexesLogAndAnswerNeutrally) {
    LogCapture log;
    EXPECT_EQ(man.getParameterInfo(-1, false), nullptr);
    EXPECT_TRUE(log.contains("ALERT! Something is requesting unknown ParamInfo -1 (773)"));
    EXPECT_EQ(man.getParameterValue(500, false), 0.0f);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::getParameterValue - Something is requesting unknown ParamInfo 500"));
    EXPECT_EQ(man.getParameterValueComplex(500), nullptr);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::getParameterValueComplex - Something is requesting unknown "
                             "ParamInfo 500"));
    man.setParameterValueComplex(-3, "x", 1);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::setParameterValueComplex - Something is requesting unknown "
                             "ParamInfo -3"));
    // The two text calls differ for an unknown index: this one answers n/a, while getValueString
    // formats to an empty text.
    EXPECT_STREQ(man.getParameterValueText(500, false), "n/a");
    EXPECT_EQ(man.getValueString(500, 0).format(), "");
    // An index past the last module gives an empty name. A valid one gives the full name, with the
    // short and the long part joined by a colon.
    EXPECT_EQ(man.getModuleName(99), "");
    EXPECT_EQ(man.getModuleName(3), "Osc: Oscillator");
}

TEST_F(ParameterAccess, LookUpsByNameFollowAliases) {
    LogCapture log;
    // An unknown module is passed over without a message, while an unknown parameter in a known
    // module raises an alert. Callers can therefore probe for modules that may be absent.
    EXPECT_EQ(man.findParameter("Nope", "Time"), nullptr);
    EXPECT_FALSE(log.contains("ALERT")) << "an unknown module is silent";
    EXPECT_EQ(man.findParameter("Filt", "Nope"), nullptr);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::findParameter can't find Filt:Nope"));
    EXPECT_EQ(man.findParameter("Filt", "Tm"), man.findParameter("Filt", "Time"));
    // Returns -1 for a missing parameter, since 0 can be a real id.
    EXPECT_EQ(man.getParameterId("Filt", "Missing"), -1);
    EXPECT_TRUE(log.contains("ALERT: can't find param Filt Missing"));
    int32_t filter = man.findModuleIndex("Filt");
    EXPECT_EQ(man.findParameter(filter, "Time")->ParamID, id("Time"));
    // Wave exists, but in Osc. A search by module index does not look beyond that module, and its
    // alert gives the module number in place of the name.
    EXPECT_EQ(man.findParameter(filter, "Wave"), nullptr);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::findParameter can't find Module ID " + std::to_string(filter) +
                             ":Wave"));
    // Only the first four characters count, so the name may be part of a longer text without its
    // own terminator.
    EXPECT_EQ(man.findModuleInfo("FiltXYZ", 4), man.getModuleInfo(filter));
    // Both aliases have to give the same module in all three look-ups, with the name ended by a
    // terminator or by its length.
    for (const char* alias : {"F", "VCFiltr"}) {
        EXPECT_EQ(man.findModuleIndex(alias), filter) << alias;
        EXPECT_EQ(man.findModuleInfo(alias, std::strlen(alias)), man.getModuleInfo(filter)) << alias;
        EXPECT_EQ(man.findParameter(alias, "Time")->ParamID, id("Time")) << alias;
    }
    // VCF is the beginning of the alias VCFiltr, but an alias has to match as a whole.
    EXPECT_EQ(man.findModuleInfo("VCF", 3), nullptr);
    EXPECT_EQ(man.findModuleInfoByLongName("Filter"), man.getModuleInfo(filter));
    EXPECT_EQ(man.getModule(filter), man.findModuleByName("Filter"));
    // Time is the only automatable parameter, so the two conversions must undo each other at index
    // 0.
    EXPECT_EQ(man.getParameterIndexOfAutomatable(0), id("Time"));
    EXPECT_EQ(man.getAutomatableIndex(id("Time")), 0);
}

TEST_F(ParameterAccess, ModulationSourcesByNameAndOldName) {
    LogCapture log;
    // The source list is still empty, so the search logs a message and answers 0. That is also the
    // index of the entry "none" once the list is filled.
    EXPECT_EQ(man.findModSource("ADSR1"), 0);
    EXPECT_TRUE(log.contains("can't not find modSource ADSR1 yet"));
    // The order sets the indexes expected below: ADSR1 is 1, ATouch is 2 and Voice is 3.
    for (const char* name : {"none", "ADSR1", "ATouch", "Voice"}) {
        // The entry starts zeroed and one byte less than its size is copied, so the name stays
        // terminated even if it fills the field.
        QV_ModSourceName entry{};
        std::strncpy(entry.name, name, QV_ModSourceName::kNameSize - 1);
        core->sources.push_back(entry);
    }
    // Old names lead to the index of the current one: Env1 to ADSR1, Pressure to ATouch and
    // StackVoice to Voice. A name that is neither falls back to 0.
    EXPECT_EQ(man.findModSource("Env1"), 1);
    EXPECT_EQ(man.findModSource("Pressure"), 2);
    EXPECT_EQ(man.findModSource("StackVoice"), 3);
    EXPECT_EQ(man.findModSource("Nothing"), 0);
    EXPECT_STREQ(man.getModSourceName(2), "ATouch");
}

TEST_F(ParameterAccess, TheProviderForwardsToTheAudioManager) {
    QV_IParameterProvider* provider = man.parameterProvider();
    // The provider is the manager itself seen through its interface, so both share the same values
    // and nothing has to be kept in step.
    ASSERT_EQ(provider, static_cast<QV_IParameterProvider*>(&man));
    EXPECT_EQ(provider->getNumParameters(), int32_t(core->parameters.size()));
    // Only Time is automatable, so the flag must bring the count down from the whole table to 1.
    EXPECT_EQ(provider->getParameterCount(true), 1);
    EXPECT_EQ(provider->getModuleCount(), man.getModuleCount());
    EXPECT_FALSE(provider->hasBypassParameter());
    provider->setParameterValue(id("Time"), false, 3);
    EXPECT_EQ(provider->getParameterValue(id("Time"), false), 3);
}

}  // namespace

namespace {

// "Convert Units" chooses between the unit of the record and its alternative unit.
class ConvertUnitsAudioMan : public ParamAudioMan {
public:
    using ParamAudioMan::ParamAudioMan;
    // Keeps the pointer as it hands the store over, so the test can check that the manager asked
    // for one. It is null before engage().
    QV_IAudioPreferenceStore* obtainPreferenceStore(bool* created) override {
        *created = true;
        store = new FakeStore();
        return store;
    }
    FakeStore* store = nullptr;
};

TEST(DisplayValueString, ConvertUnitsPicksTheAlternativeUnit) {
    FreshInstanceRecords records;
    ConvertUnitsAudioMan man([](ParamCore& core) {
        // withIndex(7) gives Rate its alternative unit beside its own unit 6. Plain has the same
        // range and unit but no alternative, so the preference must not change its text.
        QV_ParameterInfo record = QV_ParameterInfo::make("Rate", "Rate", k_float, 6, 0, 100, 50).withIndex(7);
        core.add("Osc", record);
        core.add("Osc", QV_ParameterInfo::make("Plain", "Plain", k_float, 6, 0, 100, 50));
    });
    man.engage();
    ASSERT_NE(man.store, nullptr);
    const int32_t rate = man.findParameterByName("Rate")->ParamID;
    const int32_t plain = man.findParameterByName("Plain")->ParamID;
    // FakeStore starts Convert Units at off, so the ordinary unit is expected first. The same call
    // is repeated after the preference changes, which shows that the choice is made anew for each
    // text.
    EXPECT_EQ(man.getDisplayValueString(rate, 0).format(), man.getValueString(rate, 0).format());
    man.setPreference("Convert Units", "on");
    EXPECT_EQ(man.getDisplayValueString(rate, 0).format(), man.getAlternativeValueString(rate, 7, 0).format());
    EXPECT_EQ(man.getDisplayValueString(plain, 0).format(), man.getValueString(plain, 0).format());
    // Rate knows only the units 6 and 7, so asking for 3 gives an empty text instead of falling
    // back to either of them.
    EXPECT_EQ(man.getAlternativeValueString(rate, 3, 0).format(), "") << "a unit the parameter does not have";
}

}  // namespace

}  // namespace ParameterAccessTests
