// Preference items: value lists, look-up by name, numbers and engine settings.
#include <gtest/gtest.h>

#include <string>

#include "VoxarumFrame/Preferences/QV_AudioPrefItems.h"

namespace AudioPrefItemsTests {

namespace {

// A list whose values count how often they were asked to fill themselves.
class CountingEnum : public SmartEnum {
public:
    using SmartEnum::SmartEnum;
    // Appends the siblings in the order given. The first look-up triggers this, so a test has to
    // set `siblings` before it calls findValue.
    void fillValues() override {
        ++fills;
        for (CountingEnum* value : siblings) addValue(value);
    }
    // Plain pointers that are not owned, so the values listed here have to outlive every look-up
    // through this list.
    std::vector<CountingEnum*> siblings;
    int fills = 0;
};

// Covers the base class alone: one lazy fill, comparison over the full length of a name, and what
// a copy takes over.
TEST(SmartEnum, FillsOnceThenMatchesWholeNamesOnly) {
    // The explicit length 5 keeps the embedded null and the X behind it. Built from the bare
    // literal, the name would end at the null and equal "YES".
    CountingEnum yes("YES"), yesterday("YESTERDAY"), withZero(std::string("YES\0X", 5));
    // Both longer names stand before "YES", so a look-up that compared only a prefix, or stopped
    // at the null, would return one of them instead of &yes.
    yesterday.siblings = {&withZero, &yesterday, &yes};
    EXPECT_FALSE(yesterday.isFilled());
    EXPECT_EQ(yesterday.findValue("YES"), &yes);
    EXPECT_EQ(yesterday.findValue(std::string("YES\0X", 5)), &withZero);
    // "YE" begins all three names and the empty text begins any name, yet neither is a match. A
    // failed look-up returns null.
    EXPECT_EQ(yesterday.findValue("YE"), nullptr);
    EXPECT_EQ(yesterday.findValue(""), nullptr);
    // Four look-ups, two of them without a result, have run by now, so a miss does not cause
    // another fill either.
    EXPECT_EQ(yesterday.fills, 1);
    EXPECT_EQ(yesterday.getValues().size(), 3u);
    // The copy keeps the filled list and does not fill again.
    CountingEnum copy(yesterday);
    // The result is the original object, so the copied list holds the same pointers and has no
    // entry for the copy itself. The counter was copied as 1, so another fill would show as 2.
    EXPECT_EQ(copy.findValue("YESTERDAY"), &yesterday);
    EXPECT_EQ(copy.fills, 1);
}

// Starts the look-up from each value in turn, because any member of a list must be able to find
// all the others, itself included.
TEST(AudioPrefItems, FindValueIsExactAndReachesEverySibling) {
    for (MidiControlReset& value : MidiControlReset::values()) {
        EXPECT_EQ(value.findValue("YES"), MidiControlReset::value("YES"));
        // Names are compared with case, so the lower-case spelling finds nothing.
        EXPECT_EQ(value.findValue("yes"), nullptr);
    }
    EXPECT_EQ(MidiControlReset::value("NO")->number, 0);
    EXPECT_EQ(MidiControlReset::value("YES")->number, 1);

    AudioPrefEnum* five = Multicore_NumberOfThreads::values()[0].findValue("5");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->number, 5);
    // The thread list starts at "2" and ends at "8", which gives the 7 values checked below and
    // leaves "1" unknown.
    EXPECT_EQ(five->findValue("1"), nullptr);
    EXPECT_EQ(Multicore_NumberOfThreads::values().size(), 7u);
}

TEST(AudioPrefItems, KeysValuesNumbersAndSettings) {
    struct Case {
        // Any member of the list will do, since key and setting are the same for all and findValue
        // reaches the siblings.
        AudioPrefEnum& anyValue;
        const char* key;
        std::vector<std::string> names;
        // Numbers rise by one from here in the order of `names`. For the thread list it is 2, so
        // "5" at index 3 must carry 2 + 3 = 5.
        int firstNumber;
        int settingId;
    };
    // The four controller rows have no names, so only their key and setting id are compared here.
    // Their contents are covered by the controller list test.
    const Case cases[] = {
        {MidiControlSmoothing::values()[0], "SmoothMidiCtrls", {"OFF", "LIGHT", "SMOOTH"}, 0, 4},
        {MidiControlReset::values()[0], "ResetMidiCtrls", {"NO", "YES"}, 0, 10},
        {OutputClipperThreshold::values()[0], "Output Clipper Threshold", {"-6 dB", "0 dB", "6 dB", "12 dB"}, 0, -1},
        {OutputClipperAlgorithm::values()[0], "Output Clipper Algorithm", {"Bypass", "Hard", "Medium", "Soft"}, 0, -1},
        {BaseLatency::values()[0], "BaseLatencyBuffer16", {"NO", "YES"}, 0, 1},
        {ShowAlternativeParameterValueStrings::values()[0], "Convert Units", {"off", "display both", "converted only"},
         0, -1},
        {PrefixParameterWithModuleName::values()[0], "PrefixParamNamesWithModule", {"NO", "YES"}, 0, -1},
        {ShortModuleName::values()[0], "ShortModuleName", {"NO", "YES"}, 0, -1},
        {XY_AutoSetup::values()[0], "XY Auto Setup", {"never", "on load", "if empty"}, 0, -1},
        {NKS_AutoMap::values()[0], "NKS Auto Map", {"NO", "YES"}, 0, -1},
        {NKS_ColourFit::values()[0], "NKS Colour Fit", {"NO", "YES"}, 0, -1},
        {AutoTag_Features::values()[0], "Auto Tag Features", {"never", "on load", "if empty"}, 0, -1},
        {RT_LatencyCompensation::values()[0], "RT Latency Compensation", {"NO", "YES"}, 0, -1},
        {Sequencer_AutoRootNote::values()[0], "SequencerAutoRoot", {"NO", "YES"}, 0, -1},
        {HQ_On_By_Default::values()[0], "HQ Default", {"NO", "YES"}, 0, -1},
        {Sleepy_On_By_Default::values()[0], "Sleepy Default", {"NO", "YES"}, 0, -1},
        {Multicore_NumberOfThreads::values()[0], "Number Of Threads", {"2", "3", "4", "5", "6", "7", "8"}, 2, -1},
        {ControlADefaultCC::controller(0), "Control A Default", {}, 0, -1},
        {ControlBDefaultCC::controller(0), "Control B Default", {}, 0, -1},
        {ControlCDefaultCC::controller(0), "Control C Default", {}, 0, -1},
        {ControlDDefaultCC::controller(0), "Control D Default", {}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.anyValue.getKey(), c.key);
        EXPECT_EQ(c.anyValue.getSettingId(), c.settingId);
        for (size_t i = 0; i < c.names.size(); ++i) {
            AudioPrefEnum* value = c.anyValue.findValue(c.names[i]);
            // A fatal check, because the lines after it dereference the value. It ends the whole
            // test, so later rows are not tried.
            ASSERT_NE(value, nullptr) << c.names[i];
            EXPECT_EQ(value->number, c.firstNumber + static_cast<int>(i));
            EXPECT_EQ(value->getKey(), c.key);
        }
        if (!c.names.empty()) {
            EXPECT_EQ(c.anyValue.getValues().size(), c.names.size());
        }
    }
}

// In these lists the position equals the controller number: "none" is at 0 and controllers 1 to
// 119 follow, 120 entries in total.
TEST(AudioPrefItems, ControllerListsHoldNoneThenTheControllersOnce) {
    ControlBDefaultCC::buildValueList();
    std::vector<ControlBDefaultCC>& list = ControlBDefaultCC::values();
    ASSERT_EQ(list.size(), 120u);
    // An arbitrary entry from the middle, to show that look-ups reach entries both before and
    // after it.
    ControlBDefaultCC& any = list[42];
    EXPECT_EQ(any.findValue("none"), &list[0]);
    EXPECT_EQ(list[0].number, 0);
    AudioPrefEnum* expression = any.findValue("CC 11 Expression");
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->number, 11);
    EXPECT_EQ(expression, &list[11]);
    for (int n = 1; n <= 119; ++n) EXPECT_EQ(list[static_cast<size_t>(n)].number, n);
    // Looking values up must not append the siblings a second time.
    for (ControlBDefaultCC& value : list) EXPECT_EQ(value.getValues().size(), 120u);
    // Each controller item has a list of its own.
    EXPECT_NE(static_cast<void*>(&ControlADefaultCC::controller(11)), static_cast<void*>(&list[11]));
    // Samples from the other three lists, showing that the name is made of "CC", the number and
    // the controller's title.
    EXPECT_EQ(ControlADefaultCC::controller(2).getName(), "CC 2 Breath");
    EXPECT_EQ(ControlCDefaultCC::controller(75).getName(), "CC 75 Sound 6");
    EXPECT_EQ(ControlDDefaultCC::controller(76).getName(), "CC 76 Sound 7");
}

}  // namespace

}  // namespace AudioPrefItemsTests
