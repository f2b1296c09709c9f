// The audio-unit layer on its own: the property-list writer, listener coalescing on a run loop, the standard
// channel match and buffer clamping.
#include <gtest/gtest.h>

#include <chrono>

#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/ausdk/AudioToolbox.h"

namespace {

// Creates its elements in the constructor, so parameters can be set and read before the unit is
// initialized.
class PlainUnit : public ausdk::AUBase {
public:
    explicit PlainUnit(AudioComponentInstance instance) : AUBase(instance, 1, 1) { CreateElements(); }
};

TEST(PropertyListWriter, WritesEveryKindInKeyOrder) {
    auto* dict = new CFDictionary;
    // Hands each new object to the dictionary and drops the creator's reference, so releasing the
    // dictionary later frees the values too.
    auto put = [&](const char* key, CFObject* value) {
        dict->set(key, value);
        CFRelease(value);
    };
    // Added ahead of "a-count" on purpose: the expected text has the keys sorted, not in insertion
    // order.
    put("b-name", new CFString("a<b & c>"));
    put("a-count", new CFNumber(int64_t(-3)));
    auto* data = new CFData;
    // Two appends must join into one run of four bytes. In Base64 "Man" becomes TWFu and the
    // single "a" becomes YQ==, with padding at the end only.
    data->append("Man", 3);
    data->append("a", 1);
    put("c-data", data);
    put("d-real", new CFNumber(0.5));
    auto* array = new CFArray;
    put("e-list", array);
    const std::string xml = CFPropertyListWriteXML(dict);
    CFRelease(dict);
    const char* expected =
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>a-count</key>\n\t<integer>-3</integer>\n"
        "\t<key>b-name</key>\n\t<string>a&lt;b &amp; c&gt;</string>\n"
        "\t<key>c-data</key>\n\t<data>TWFuYQ==</data>\n"
        "\t<key>d-real</key>\n\t<real>0.5</real>\n"
        "\t<key>e-list</key>\n\t<array>\n\t</array>\n"
        "</dict>\n</plist>\n";
    ASSERT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    // Compares from the plist tag onwards, so whatever stands between the XML declaration and that
    // tag is not pinned down.
    EXPECT_EQ(xml.substr(xml.find("<plist")), expected);
}

TEST(ChannelMatch, StandardRules) {
    // In order: equal counts on both sides, exactly 1 in and 2 out, any input with 4 out, and any
    // input with any output. The cases pass table + n with a count of 1 to try one entry alone; a
    // count of 0 matches nothing.
    const AUChannelInfo table[] = {{-1, -1}, {1, 2}, {-1, 4}, {-2, -1}};
    struct Case {
        const AUChannelInfo* entries;
        uint32_t count;
        int16_t in, out;
        bool matches;
    } cases[] = {
        {table, 1, 3, 3, true},  {table, 1, 3, 4, false}, {table + 1, 1, 1, 2, true}, {table + 1, 1, 2, 2, false},
        {table + 2, 1, 7, 4, true}, {table + 3, 1, 5, 9, true}, {table, 0, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ausdk::MatchesChannelConfiguration(c.entries, c.count, c.in, c.out), c.matches) << c.in << "/" << c.out;
}

// The callback is a plain function pointer, so it is static and finds its object through refCon.
struct Heard {
    std::vector<float> values;
    static void parameter(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue value) {
        static_cast<Heard*>(refCon)->values.push_back(value);
    }
};

TEST(ParameterListeners, CoalesceOnTheirRunLoopAndSkipTheSender) {
    // The loop reads this variable as its clock, so time moves only when the test advances it and
    // no real waiting is needed.
    Platform::CoreFoundation::RunLoop::TimePoint now{};
    Platform::CoreFoundation::RunLoop loop([&] { return now; });
    AudioComponentInstanceRecord component{};
    PlainUnit unit(&component);
    const AudioUnitParameter parameter{&unit, 7, kAudioUnitScope_Global, 0};
    Heard slow, direct;
    AUParameterListenerRef slowRef = nullptr, directRef = nullptr;
    // This listener has a run loop and a 0.1 s interval, so its calls are deferred. The next one
    // has neither and is called during AUParameterSet itself.
    ASSERT_EQ(AUListenerCreate(&Heard::parameter, &slow, &loop, nullptr, 0.1f, &slowRef), noErr);
    ASSERT_EQ(AUListenerCreate(&Heard::parameter, &direct, nullptr, nullptr, 0, &directRef), noErr);
    AUListenerAddParameter(slowRef, nullptr, &parameter);
    AUListenerAddParameter(directRef, nullptr, &parameter);

    for (float v : {0.1f, 0.2f, 0.3f}) AUParameterSet(nullptr, nullptr, &parameter, v, 0);
    AUParameterSet(directRef, nullptr, &parameter, 0.4f, 0);  // the sender does not hear itself
    EXPECT_EQ(direct.values, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(slow.values.empty());
    // 150 ms is past the 0.1 s interval, so one pump delivers. The four changes arrive as a single
    // call with the latest value, 0.4.
    now += std::chrono::milliseconds(150);
    loop.pump();
    EXPECT_EQ(slow.values, std::vector<float>{0.4f});
    float value = 0;
    EXPECT_EQ(AudioUnitGetParameter(&unit, 7, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, 0.4f);
    AUListenerDispose(slowRef);
    AUListenerDispose(directRef);
}

TEST(Buffers, HostListsAreClampedAndUnallocatedBusesThrow) {
    AudioComponentInstanceRecord component{};
    PlainUnit unit(&component);
    AudioBufferList many;
    // Claims more buffers than the list can hold; usableBuffers limits the count so that loops
    // stay within the array.
    many.mNumberBuffers = 1000;
    EXPECT_EQ(many.usableBuffers(), AudioBufferList::kCapacity);
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp time;
    // The same call is made before and after AudioUnitInitialize to show that rendering depends on
    // it.
    EXPECT_EQ(AudioUnitRender(&unit, &flags, &time, 0, 64, &many), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(AudioUnitInitialize(&unit), noErr);
    EXPECT_EQ(AudioUnitRender(&unit, &flags, &time, 0, 64, &many), noErr);
    // 5000 frames exceed the unit's limit for one render call, while 64 fit.
    EXPECT_EQ(AudioUnitRender(&unit, &flags, &time, 0, 5000, &many), kAudioUnitErr_TooManyFramesToProcess);
    AudioUnitUninitialize(&unit);
    // Uninitializing releases the bus buffers, so preparing one now throws instead of returning an
    // error code.
    EXPECT_THROW(unit.Output(0)->PrepareBuffer(64), ausdk::AUException);
}

}  // namespace
