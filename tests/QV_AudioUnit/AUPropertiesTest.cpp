// Private and standard properties, and the state kept in the host's project, as a host and the editor use them.
#include <cstring>

#include "AUTestHost.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"
#include "support/LogCapture.h"

namespace {

// Each test starts with one open instrument: md is the unit, and engine is the recording engine
// behind it. Both pointers are borrowed. The base fixture owns the unit and disposes of it after
// the test, so a test must not free either one.
class AUProperties : public AUHostFixture {
protected:
    void SetUp() override {
        AUHostFixture::SetUp();
        md = openInstrument();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use md
        // and engine without checking them again.
        ASSERT_NE(md, nullptr);
        engine = &engineOf(md);
    }
    // Doubles as an assertion. Callers that expect a refusal pass the error code and ignore the
    // result, and the property id is printed when the status differs. A non-void function cannot
    // use ASSERT, hence EXPECT.
    uint32_t infoSize(AudioUnit unit, AudioUnitPropertyID id, OSStatus expected = noErr) {
        uint32_t size = 0;
        EXPECT_EQ(AudioUnitGetPropertyInfo(unit, id, kAudioUnitScope_Global, 0, &size, nullptr), expected) << id;
        return size;
    }
    // The first parameter of the full list that matches.
    template <class F>
    int32_t findParameter(F&& matches) {
        // Indices without a record are skipped, so the predicate can dereference its argument. The
        // result is an index into the full list, which is also the offset the record and data
        // properties use.
        for (int32_t i = 0; i < engine->getParameterCount(false); ++i)
            if (const QV_ParameterInfo* r = engine->getParameterInfo(i, false); r && matches(*r)) return i;
        // -1 means no match and must not be turned into a property id: as an unsigned offset it
        // would wrap to the id just below the base.
        return -1;
    }
    // Builds the string from the reported length, not from a terminator. The result is a copy, so
    // it can still be compared after the engine has moved on to another state.
    std::string patchText(Pindra3_AudioMan* e) {
        int32_t length = 0;
        const char* text = e->getStateInfo(&length, false, nullptr);
        return std::string(text, size_t(length));
    }
    // The unit hands out a reference that the caller has to release, and adopt takes over that
    // duty. If the call fails, state stays null and the expectation reports it.
    CFRef<CFDictionary> saveState(AudioUnit unit) {
        CFPropertyListRef state = nullptr;
        uint32_t size = sizeof state;
        EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size),
                  noErr);
        return CFRef<CFDictionary>::adopt(static_cast<CFDictionaryRef>(state));
    }
    // The property's value is the reference itself, so the address and the size of the pointer are
    // passed, not those of the dictionary. The status goes back to the caller because some tests
    // expect a refusal.
    static OSStatus restore(AudioUnit unit, CFDictionaryRef state) {
        CFPropertyListRef list = state;
        return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &list, sizeof list);
    }
    // Gives the copy its own table of entries, so a test can replace or add a key and still
    // restore the unchanged source later.
    static CFRef<CFDictionary> copyOf(CFDictionaryRef state) {
        auto* copy = new CFDictionary;
        copy->entries = state->entries;
        return CFRef<CFDictionary>::adopt(copy);
    }
    // Consumes the caller's reference: the dictionary takes its own in set, then the one that came
    // with the new object is dropped. Pass a freshly created object and do not release it again.
    static void put(CFDictionary& d, const char* key, CFObject* value) {
        d.set(key, value);
        CFRelease(value);
    }

    VoxarumMD* md = nullptr;
    RecordingEngine* engine = nullptr;
};

TEST_F(AUProperties, RecordListsHaveTheEngineSizes) {
    const int32_t count = engine->getParameterCount(false);
    EXPECT_EQ(infoSize(md, QV_AUWrapper::k_ParamInfoList), uint32_t(count) * sizeof(QV_ParameterInfo));
    // The record size is a literal, so a changed module record fails here instead of moving both
    // sides of the comparison. Three modules, for example, must report 408 bytes.
    EXPECT_EQ(infoSize(md, QV_AUWrapper::k_ModuleList), uint32_t(engine->getModuleCount()) * 136u);
    std::vector<QV_ParameterInfo> records(static_cast<size_t>(count));
    uint32_t size = uint32_t(records.size() * sizeof(QV_ParameterInfo));
    ASSERT_EQ(AudioUnitGetProperty(md, QV_AUWrapper::k_ParamInfoList, kAudioUnitScope_Global, 0, records.data(), &size),
              noErr);
    // The last record is compared because it is filled only when the whole table was copied with
    // the right stride.
    EXPECT_STREQ(records.back().longName, engine->getParameterInfo(count - 1, false)->longName);

    // These properties return an address instead of data, so the pointers themselves are compared.
    // The engine is first cast to QV_AudioMan because a base subobject can lie at another address
    // than the whole object.
    struct Pointer {
        AudioUnitPropertyID id;
        const void* expected;
    } pointers[] = {{QV_AUWrapper::k_AudioMan, static_cast<QV_AudioMan*>(engine)},
                    {QV_AUWrapper::kParameterRecordProperty + 2, engine->getParameterInfo(2, false)}};
    for (const Pointer& p : pointers) {
        // Cleared on every pass, so an address left over from the previous property cannot satisfy
        // the check.
        const void* address = nullptr;
        size = sizeof address;
        ASSERT_EQ(AudioUnitGetProperty(md, p.id, kAudioUnitScope_Global, 0, &address, &size), noErr);
        EXPECT_EQ(address, p.expected) << p.id;
    }
    int64_t pid = 0;
    size = 8;
    AudioUnitGetProperty(md, QV_AUWrapper::k_ProcessID, kAudioUnitScope_Global, 0, &pid, &size);
    EXPECT_EQ(pid, QV_STD::processID());
    // The offset 99999 stands for a parameter index without a record, once in the record range and
    // once in the data range. The last id belongs to no known property. All three must be refused
    // when the size is asked for.
    infoSize(md, QV_AUWrapper::kParameterRecordProperty + 99999, kAudioUnitErr_InvalidProperty);
    infoSize(md, QV_AUWrapper::kParameterDataProperty + 99999, kAudioUnitErr_InvalidProperty);
    infoSize(md, 100005, kAudioUnitErr_InvalidProperty);
}

TEST_F(AUProperties, ParameterDataProperties) {
    // For a binary parameter maxValue is the size in bytes, as the size check below shows. At
    // least 8 is asked for so that there is a real block to copy.
    const int32_t binary = findParameter([](const QV_ParameterInfo& r) { return r.isBinary() && r.maxValue >= 8; });
    ASSERT_GE(binary, 0);
    const auto id = QV_AUWrapper::kParameterDataProperty + AudioUnitPropertyID(binary);
    const auto declared = uint32_t(engine->getParameterInfo(binary, false)->maxValue);
    EXPECT_EQ(infoSize(md, id), declared);
    // Sixteen spare bytes filled with 0xEE follow the declared size. With 8 declared bytes,
    // positions 8 to 23 must still hold 0xEE after the read.
    std::vector<uint8_t> bytes(declared + 16, 0xEE);
    uint32_t size = uint32_t(bytes.size());
    // This entry point takes no buffer size, so the unit alone decides how much it writes. That is
    // what the guard bytes check.
    ASSERT_EQ(md->DispatchGetProperty(id, kAudioUnitScope_Global, 0, bytes.data()), noErr);
    for (uint32_t i = declared; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0xEE) << i;
    // The engine copies its declared size, so only that size is accepted.
    EXPECT_EQ(AudioUnitSetProperty(md, id, kAudioUnitScope_Global, 0, bytes.data(), declared - 1),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitSetProperty(md, id, kAudioUnitScope_Global, 0, bytes.data(), declared), noErr);

    const int32_t ranged = findParameter([](const QV_ParameterInfo& r) {
        return r.style == QV_ParamStyle::k_float && r.maxValue > r.minValue;
    });
    ASSERT_GE(ranged, 0);
    const QV_ParameterInfo* record = engine->getParameterInfo(ranged, false);
    const auto floatId = QV_AUWrapper::kParameterDataProperty + AudioUnitPropertyID(ranged);
    EXPECT_EQ(infoSize(md, floatId), 4u);
    // Lies 50 above the range. With a maximum of 100, 150 is sent, accepted without an error, and
    // read back as 100: the value is limited, not refused. Half a float is refused before that.
    const float tooHigh = record->maxValue + 50;
    EXPECT_EQ(AudioUnitSetProperty(md, floatId, kAudioUnitScope_Input, 0, &tooHigh, 2), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitSetProperty(md, floatId, kAudioUnitScope_Input, 0, &tooHigh, 4), noErr);
    float value = 0;
    size = 4;
    ASSERT_EQ(AudioUnitGetProperty(md, floatId, kAudioUnitScope_Global, 0, &value, &size), noErr);
    EXPECT_EQ(value, record->maxValue);
}

TEST_F(AUProperties, NamesAndValueTexts) {
    // Clump names: the long name, or the short one when the host has less room.
    int32_t module = -1;
    // The loop ends at the first hit. The long name must exceed 3 characters and differ from the
    // short one, otherwise the two cases below could not tell which name was returned.
    for (int32_t m = 0; m < engine->getModuleCount() && module < 0; ++m) {
        const QV_ModuleInfo* info = engine->getModuleInfo(m);
        if (std::strlen(info->longName) > 3 && std::strcmp(info->longName, info->shortName) != 0) module = m;
    }
    ASSERT_GE(module, 0);
    struct Case {
        int32_t desired;
        const char* expected;
    } cases[] = {{-1, engine->getModuleInfo(module)->longName}, {3, engine->getModuleInfo(module)->shortName}};
    for (const Case& c : cases) {
        // Clump ids are module indices plus one, so module 4 is asked for as clump 5. Id 0 names
        // no module and is refused further down. A desired length of -1 asks for the full name.
        AudioUnitParameterNameInfo request{module + 1, c.desired, nullptr};
        uint32_t size = sizeof request;
        ASSERT_EQ(AudioUnitGetProperty(md, kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &request,
                                       &size),
                  noErr);
        ASSERT_NE(request.outName, nullptr);
        EXPECT_EQ(request.outName->text, c.expected) << c.desired;
        // The returned name carries a reference for the caller, which has to be released once per
        // request.
        CFRelease(request.outName);
    }
    AudioUnitParameterNameInfo none{0, -1, nullptr};
    uint32_t size = sizeof none;
    EXPECT_NE(AudioUnitGetProperty(md, kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &none, &size),
              noErr);

    // The value-text request, answered in place.
    const int32_t ranged = findParameter([](const QV_ParameterInfo& r) { return r.style == QV_ParamStyle::k_float; });
    // The request is a flat byte block: parameter index at 0, value kind at 4, value at 8, and the
    // answer from kValueRequestAnswer on. It is filled and read with memcpy because a byte array
    // need not be aligned for those types.
    uint8_t request[QV_AUWrapper::kValueRequestSize] = {};
    const float value = engine->getParameterInfo(ranged, false)->defaultValue;
    const int32_t kind = -2;  // read as 1: a float
    std::memcpy(request, &ranged, 4);
    std::memcpy(request + 4, &kind, 4);
    std::memcpy(request + 8, &value, 4);
    size = sizeof request;
    ASSERT_EQ(AudioUnitGetProperty(md, QV_AUWrapper::k_ValueString, kAudioUnitScope_Global, 0, request, &size), noErr);
    QV_ValueString answer;
    std::memcpy(&answer, request + QV_AUWrapper::kValueRequestAnswer, sizeof answer);
    const QV_ValueString expected = engine->getValueStringForValue(ranged, QV_ValueVariant::fromFloat(value), 0);
    EXPECT_STREQ(answer.valueText, expected.valueText);
    // Without this check, two empty texts would count as a match.
    EXPECT_GT(std::strlen(answer.valueText), 0u);

    // The host's parameter string from value.
    AudioUnitParameterStringFromValue text{0, nullptr, nullptr};
    size = sizeof text;
    ASSERT_EQ(AudioUnitGetProperty(md, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &text,
                                   &size),
              noErr);
    ASSERT_NE(text.outString, nullptr);
    EXPECT_EQ(text.outString->text,
              engine->getDisplayValueString(engine->getParameterInfo(0, true)->ParamID, 0).format());
    CFRelease(text.outString);
}

TEST_F(AUProperties, ViewBundleAndOfflineRender) {
    AudioUnitCocoaViewInfo view{};
    uint32_t size = sizeof view;
    // This query has to come before the bundle is registered: the same call fails with fnfErr here
    // and succeeds once the location can be looked up.
    EXPECT_EQ(AudioUnitGetProperty(md, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &view, &size), fnfErr);
    CFBundleRegister("com.vost.Pindra3.au", "file:///usr/local/lib/Pindra3.component/");
    ASSERT_EQ(AudioUnitGetProperty(md, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &view, &size), noErr);
    EXPECT_EQ(view.mCocoaAUViewBundleLocation->text, "file:///usr/local/lib/Pindra3.component/");
    EXPECT_EQ(view.mCocoaAUViewClass[0]->text, "QV_Pindra3_CocoaViewFactoryKRL1");
    CFRelease(view.mCocoaAUViewBundleLocation);
    CFRelease(view.mCocoaAUViewClass[0]);

    LogCapture log;
    const uint32_t on = 1;
    EXPECT_EQ(AudioUnitSetProperty(md, kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &on, 4), noErr);
    EXPECT_TRUE(log.contains("AU OFFLINE") && log.contains("is 1"));
    EXPECT_EQ(engine->getRenderMode(), 1);
    // Starts at 1, so the final check passes only if the unit really wrote a zero.
    float zero = 1;
    size = 4;
    ASSERT_EQ(AudioUnitGetProperty(md, QV_AUWrapper::k_ZeroProperty, kAudioUnitScope_Global, 0, &zero, &size), noErr);
    EXPECT_EQ(zero, 0.0f);
}

TEST_F(AUProperties, StateThroughThePrivateProperty) {
    const uint32_t size = infoSize(md, QV_AUWrapper::k_State);
    ASSERT_GT(size, 0u);
    std::vector<char> state(size);
    uint32_t room = size;
    ASSERT_EQ(AudioUnitGetProperty(md, QV_AUWrapper::k_State, kAudioUnitScope_Global, 0, state.data(), &room), noErr);
    EXPECT_EQ(std::string(state.data(), size), patchText(engine));
    ASSERT_EQ(AudioUnitSetProperty(md, QV_AUWrapper::k_State, kAudioUnitScope_Global, 0, state.data(), size), noErr);
    // One load arrived, with flag 0. The private property therefore never counts as a project
    // load, even on a unit opened moments ago, unlike the host's class info.
    EXPECT_EQ(engine->stateFlags, std::vector<int>{0});
}

TEST_F(AUProperties, SavedStateRestoresOnAFreshInstance) {
    const int32_t ranged = findParameter([](const QV_ParameterInfo& r) {
        return r.style == QV_ParamStyle::k_float && (r.flags & QV_ParamFlag::k_automatable) && r.maxValue > r.minValue;
    });
    const QV_ParameterInfo* record = engine->getParameterInfo(ranged, false);
    // Host ids from 10000 on address the full list, so index 12 becomes 10012. The value is moved
    // so that the saved patch differs from that of a new instance.
    AudioUnitSetParameter(md, 10000 + AudioUnitParameterID(ranged), kAudioUnitScope_Global, 0,
                          (record->minValue + record->maxValue) / 3, 0);
    const std::string text = patchText(engine);
    CFRef<CFDictionary> saved = saveState(md);
    const auto* patch = saved->getAs<CFData>("QV_STATE", CFObject::Kind::Data);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(saved->getAs<CFNumber>("subtype", CFObject::Kind::Number)->asInt32(), int32_t(Pindra3_AudioMan::kProductCode));
    EXPECT_NE(CFPropertyListWriteXML(saved.get()).find("<key>QV_STATE</key>"), std::string::npos);

    VoxarumMD* fresh = openInstrument();
    RecordingEngine& freshEngine = engineOf(fresh);
    // If both instances already held the same patch, a restore that did nothing would pass.
    ASSERT_NE(patchText(&freshEngine), text);
    // Refused: nothing changes.
    CFRef<CFDictionary> foreign = copyOf(saved.get());
    // The product code plus one stands for another product. It goes through int32_t because the
    // subtype is stored as a signed 32-bit number, as the check on the saved dictionary shows.
    put(const_cast<CFDictionary&>(*foreign), "subtype", new CFNumber(int64_t(int32_t(Pindra3_AudioMan::kProductCode + 1))));
    CFRef<CFDictionary> part = copyOf(saved.get());
    put(const_cast<CFDictionary&>(*part), "part", new CFNumber(int64_t(1)));
    CFRef<CFString> notADictionary = CFRef<CFString>::adopt(CFStringCreateWithCString("state"));
    EXPECT_EQ(restore(fresh, foreign.get()), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(restore(fresh, part.get()), kAudioUnitErr_InvalidPropertyValue);
    CFPropertyListRef list = notADictionary.get();
    EXPECT_EQ(AudioUnitSetProperty(fresh, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &list, sizeof list),
              kAudioUnitErr_InvalidPropertyValue);
    // The three refusals must happen before any data reaches the engine, so not even a failed load
    // may be recorded.
    EXPECT_TRUE(freshEngine.stateFlags.empty());

    // Right after creation the restore counts as a project load; later it does not.
    ASSERT_EQ(restore(fresh, saved.get()), noErr);
    EXPECT_EQ(patchText(&freshEngine), text);
    // Makes the instance look older without a wait. The two restores of the same dictionary are
    // then recorded as flag 1 and flag 0.
    fresh->wrapper().backdateCreation(2.0);
    ASSERT_EQ(restore(fresh, saved.get()), noErr);
    EXPECT_EQ(freshEngine.stateFlags, (std::vector<int>{1, 0}));
}

TEST_F(AUProperties, RestoreWithoutPatchAppliesTheRest) {
    CFRef<CFDictionary> saved = saveState(md);
    auto& d = const_cast<CFDictionary&>(*saved);
    d.entries.erase("QV_STATE");
    put(d, "name", new CFString("Glass Pad"));
    put(d, "render-quality", new CFNumber(int64_t(64)));
    put(d, "cpu-load", new CFNumber(0.5));
    auto* names = new CFDictionary;
    auto* outputNames = new CFDictionary;
    // Names are nested by scope and then by element: "2" is the output scope and "0" its first
    // bus. The inner dictionary is filled first, because put gives up the local reference to it.
    put(*outputNames, "0", new CFString("Main Out"));
    put(*names, "2", outputNames);
    put(d, "element-name", names);
    Changes changes;
    // Listening starts before the restore, as announcements made earlier would be lost.
    changes.watch(md, {kAudioUnitProperty_ElementName, kAudioUnitProperty_CurrentPreset});

    ASSERT_EQ(restore(md, saved.get()), noErr);
    EXPECT_TRUE(engine->stateFlags.empty());
    EXPECT_EQ(md->PresentPreset().presetName->text, "Glass Pad");
    uint32_t quality = 0, size = 4;
    AudioUnitGetProperty(md, kAudioUnitProperty_RenderQuality, kAudioUnitScope_Global, 0, &quality, &size);
    EXPECT_EQ(quality, 64u);
    float load = 0;
    AudioUnitGetProperty(md, kAudioUnitProperty_CPULoad, kAudioUnitScope_Global, 0, &load, &size);
    EXPECT_EQ(load, 0.5f);
    EXPECT_EQ(md->Output(0)->name->text, "Main Out");
    EXPECT_TRUE(changes.has(kAudioUnitProperty_ElementName, kAudioUnitScope_Output));
    EXPECT_TRUE(changes.has(kAudioUnitProperty_CurrentPreset));

    // An import id beside the patch: the instrument keeps its patch.
    LogCapture log;
    // A new save contains the patch again. The empty flag list then shows that the import id kept
    // this patch from being loaded, and the log line shows which path was taken instead.
    CFRef<CFDictionary> imported = saveState(md);
    put(const_cast<CFDictionary&>(*imported), "QV_IMPORT_ID", new CFNumber(int64_t(7)));
    ASSERT_EQ(restore(md, imported.get()), noErr);
    EXPECT_TRUE(engine->stateFlags.empty());
    EXPECT_TRUE(log.contains("Call to deprecated method QV_AudioMan::importStateInfo()"));
}

TEST_F(AUProperties, UnpublishedChangesFromTheRenderThreadArriveOnTheMainThread) {
    const int32_t hidden = findParameter([](const QV_ParameterInfo& r) { return !(r.flags & QV_ParamFlag::k_automatable); });
    ASSERT_GE(hidden, 0);
    Changes changes;
    const auto id = QV_AUWrapper::kParameterDataProperty + AudioUnitPropertyID(hidden);
    changes.watch(md, {id});
    // The engine reports the change while the host renders: parked until the next main-thread call.
    struct Render {
        static OSStatus input(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, uint32_t, uint32_t,
                              AudioBufferList*) {
            // Runs while the unit pulls its input, inside the render call below, which is what
            // makes the report count as coming from the render thread.
            auto* self = static_cast<std::pair<VoxarumMD*, int32_t>*>(refCon);
            self->first->audioManHostCallback(1, uint32_t(self->second));
            return noErr;
        }
    };
    // An input pull needs a bus, so one is allowed in the plug-in info, created through the
    // element count and given its callback, in that order and before the unit is initialized.
    md->engine()->getPluginInfo()->inputBusses = 1;
    AudioUnitElement one = 1;
    ASSERT_EQ(AudioUnitSetProperty(md, kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &one, 4), noErr);
    // The callback keeps only the address, so this pair has to outlive the render call.
    std::pair<VoxarumMD*, int32_t> context{md, hidden};
    AURenderCallbackStruct callback{&Render::input, &context};
    AudioUnitSetProperty(md, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof callback);
    ASSERT_EQ(AudioUnitInitialize(md), noErr);
    Sink sink(2);
    ASSERT_EQ(render(md, sink), noErr);
    // Nothing may be announced from inside the render. The change has to wait until the delivery
    // call that follows.
    EXPECT_TRUE(changes.seen.empty());
    md->DeliverPendingPropertyChanges();
    EXPECT_TRUE(changes.has(id));
}

}  // namespace
