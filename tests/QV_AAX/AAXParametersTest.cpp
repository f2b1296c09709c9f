// The effect-parameters object: published parameters, both directions of values, chunk, custom data and
// notifications.
#include <cstring>

#include "AAXFixture.h"
#include "QV_AAX/QV_AAX_ParameterIds.h"
#include "QV_AAX/QV_AAX_ParameterKinds.h"
#include "QV_AAX/QV_AAX_ViewHooks.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"

namespace {

// Each test starts with an effect already initialised against a recording controller, so whatever
// the effect reported during start-up is in the recorder before the test body runs.
class AAXParameters : public AAXFixture {
protected:
    void SetUp() override {
        AAXFixture::SetUp();
        effect = makeEffect(&controller);
        engine = effect->audioMan();
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override {
        // The effect goes first, while everything the base fixture set up still stands.
        effect.reset();
        AAXFixture::TearDown();
    }

    // The first published float parameter with a real range.
    int32_t firstFloatPosition() {
        // Position 0 is the master bypass, so the search starts at 1. A range below 1 is passed
        // over, and -1 means that no parameter qualified.
        for (int32_t p = 1; p < effect->Parameters().NumParameters(); ++p) {
            const QV_ParameterInfo* r = engine->getParameterInfo(effect->indexOfPosition(p), true);
            if (r->style == QV_ParamStyle::k_float && r->maxValue - r->minValue >= 1.0f) return p;
        }
        return -1;
    }
    std::string valueText(const char* id) {
        AAX_CString text;
        EXPECT_EQ(effect->GetParameterValueString(id, &text, 64), AAX_SUCCESS) << id;
        return text.StdString();
    }

    // Declared before the effect and therefore destroyed after it, since Initialize was given this
    // address.
    AAX_CControllerRecorder controller;
    std::unique_ptr<QV_AAX_Parameters> effect;
    // Borrowed from the effect, which stops handing it out after Uninitialize.
    QV_AudioMan* engine = nullptr;
};

TEST_F(AAXParameters, PublishesTheBypassThenEveryAutomatableParameter) {
    AAX_CParameterManager& manager = effect->Parameters();
    AAX_IParameter* bypass = manager.GetParameter(0);
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->Identifier(), "MasterBypassID");
    EXPECT_EQ(bypass->Name(), "Master Bypass");
    EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
    EXPECT_EQ(bypass->GetType(), AAX_eParameterType_Discrete);
    EXPECT_EQ(valueText("MasterBypassID"), "bypass");
    // Only the bypass travels to the algorithm as a packet, and its field 0 is the first entry of
    // the algorithm context.
    ASSERT_EQ(effect->PacketDispatcher().registrations.size(), 1u);
    EXPECT_EQ(effect->PacketDispatcher().registrations[0].first, "MasterBypassID");
    EXPECT_EQ(effect->PacketDispatcher().registrations[0].second, 0);

    // The flag selects the numbering: true counts published parameters, false the full set, where
    // a record is found by its ParamID.
    const int32_t automatable = engine->getParameterCount(true);
    int32_t meters = 0;
    for (int32_t i = 0; i < automatable; ++i)
        if (engine->getParameterInfo(i, true)->style == QV_ParamStyle::k_meter) ++meters;
    // Meters hold an index but get no host parameter. With 40 automatable records of which 2 are
    // meters, the host would see 1 + 40 - 2 = 39.
    EXPECT_EQ(manager.NumParameters(), 1 + automatable - meters);
    for (int32_t p = 1; p < manager.NumParameters(); ++p) {
        // Position and index drift apart by the bypass and by each meter skipped, so the two
        // lookups must be exact inverses of each other.
        const int32_t index = effect->indexOfPosition(p);
        EXPECT_EQ(manager.GetParameter(p)->Identifier().StdString(), QV_AAX_ParameterIds::idText(index)) << p;
        EXPECT_EQ(effect->positionOfIndex(index), p);
        EXPECT_TRUE(manager.GetParameter(p)->Automatable());
    }

    // Published index 26 is "1a"; value texts read the identifier back as that index.
    ASSERT_GT(automatable, 26);
    // Identifiers are the index in hexadecimal: 1 * 16 + 10 = 26.
    EXPECT_EQ(QV_AAX_ParameterIds::idText(26), "1a");
    EXPECT_EQ(QV_AAX_ParameterIds::indexOf("1a"), 26);
    // Reading back ignores case and whatever follows the digits. Text without a leading hex digit
    // gives 0, so an unknown identifier is not told apart from index 0 here.
    EXPECT_EQ(QV_AAX_ParameterIds::indexOf("1A-x"), 26);
    EXPECT_EQ(QV_AAX_ParameterIds::indexOf("zebra"), 0);
    EXPECT_NE(manager.GetParameterByID("1a"), nullptr);
    const QV_ParameterInfo* record26 = engine->getParameterInfo(26, true);
    EXPECT_EQ(valueText("1a"), engine->getDisplayValueString(record26->ParamID, 0).format());
    // The same fallback seen from outside: an unknown identifier succeeds and shows the text of
    // parameter 0.
    EXPECT_EQ(valueText("zebra"), valueText("0"));

    const QV_ProcessDescription* info = engine->getPluginInfo();
    // Comparing the whole list also proves that initialisation reported the latency exactly once.
    EXPECT_EQ(controller.latencies, std::vector<int32_t>{info->reportedLatency});
}

TEST_F(AAXParameters, KindsStepsAndValueNames) {
    const QV_ValueName names[] = {"Minus Two", "Minus One", "Zero", "One", "Two"};
    QV_ParameterInfo list = QV_ParameterInfo::make("Lst", "List", QV_ParamStyle::k_integer, 0, -2, 2, 0);
    // The factory returns an object the caller owns, hence the unique_ptr around each result.
    std::unique_ptr<AAX_IParameter> p(QV_AAX_makeParameter(list, "3", "List", 0.0f, 5, names));
    EXPECT_EQ(p->GetNumberOfSteps(), 5u);
    EXPECT_EQ(p->GetType(), AAX_eParameterType_Discrete);
    AAX_CString text;
    p->GetValueString(32, &text);
    // The names follow the range from its minimum: value 0 in -2..2 is the third of five, and its
    // normalized value is (0 + 2) / 4 = 0.5.
    EXPECT_EQ(text, "Zero");
    double normalized = -1;
    EXPECT_TRUE(p->GetNormalizedValueFromString(AAX_CString("Zero"), &normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.5);
    // A text that matches none of the names is refused instead of being mapped to some nearby
    // value.
    EXPECT_FALSE(p->GetNormalizedValueFromString(AAX_CString("Three"), &normalized));

    QV_ParameterInfo whole = QV_ParameterInfo::make("Cnt", "Count", QV_ParamStyle::k_integer, 0, 0, 10, 3);
    p.reset(QV_AAX_makeParameter(whole, "4", "Count", 3.0f, 0, nullptr));
    // Both ends of the range count, so 0..10 has 11 steps.
    EXPECT_EQ(p->GetNumberOfSteps(), 11u);
    int32_t value = -1;
    p->GetValueAsInt32(&value);
    EXPECT_EQ(value, 3);

    QV_ParameterInfo unit = QV_ParameterInfo::make("Amt", "Amount", QV_ParamStyle::k_float, 0, 0, 1, 0.5f);
    p.reset(QV_AAX_makeParameter(unit, "5", "Amount", 0.5f, 0, nullptr));
    EXPECT_EQ(p->GetNumberOfSteps(), 100u);
    EXPECT_EQ(p->GetType(), AAX_eParameterType_Continuous);
    // Nothing may have been reported up to here, so that the single report expected below can only
    // come from the tiny range.
    EXPECT_TRUE(AAX_HostServices::TakeAssertions().empty());

    QV_ParameterInfo tiny = QV_ParameterInfo::make("Tny", "Tiny", QV_ParamStyle::k_float, 0, 0, 0.005f, 0);
    p.reset(QV_AAX_makeParameter(tiny, "6", "Tiny", 0.0f, 0, nullptr));
    // A range of 1 gets 100 steps; at that rate 0.005 would be half a step, and the count comes
    // out as 0. The parameter is still created, but the host library's own check reports the zero.
    EXPECT_EQ(p->GetNumberOfSteps(), 0u);
    auto reports = AAX_HostServices::TakeAssertions();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].condition, "0 < numSteps");

    QV_ParameterInfo meter = QV_ParameterInfo::make("Mtr", "Meter", QV_ParamStyle::k_meter, 0, 0, 1, 0);
    // A meter yields no object at all, so callers have to expect null from the factory.
    EXPECT_EQ(QV_AAX_makeParameter(meter, "7", "Meter", 0.0f, 0, nullptr), nullptr);
}

TEST_F(AAXParameters, HostUpdatesReachTheEngineAndEngineChangesReachTheHost) {
    const int32_t position = firstFloatPosition();
    ASSERT_GT(position, 0);
    const int32_t index = effect->indexOfPosition(position);
    AAX_IParameter* parameter = effect->Parameters().GetParameter(position);
    const QV_ParameterInfo* record = engine->getParameterInfo(index, true);
    const std::string id = parameter->Identifier().StdString();

    // The host speaks in normalized values and the engine in real ones: 0.25 must land a quarter
    // of the way from minValue to maxValue.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue(id.c_str(), 0.25, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    EXPECT_NEAR(engine->getParameterValue(index, true), record->minValue + (record->maxValue - record->minValue) * 0.25f,
                1e-4f);
    EXPECT_EQ(parameter->setCount, 0);  // no echo back to the host
    EXPECT_EQ(effect->NumberOfChanges(), 1);
    // Updating is stricter than reading a value text: an identifier the host never got is an error
    // and does not fall back to parameter 0.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("zz", 0.5, AAX_eUpdateSource_Parameter),
              AAX_ERROR_INVALID_PARAMETER_ID);

    // The engine changed the value itself: its callback sets the host parameter.
    engine->setParameterValue(index, true, record->maxValue);
    // The callback names the parameter by its ParamID in the full numbering, not by the published
    // index, and finds the effect through the last argument.
    QV_AAX_Parameters::audioManHostCallback(QV_HostCode::k_parameterChanged, uint32_t(record->ParamID),
                                            effect.get());
    EXPECT_EQ(parameter->setCount, 1);
    // The engine value was set to maxValue, which is 1.0 once normalized.
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValue(), 1.0);

    // The value text of a given normalized value.
    AAX_CString text;
    // The last argument limits the length of the text, so a longer display value has to be cut to
    // 3 characters.
    EXPECT_EQ(effect->GetParameterStringFromValue(id.c_str(), 0.0, &text, 3), AAX_SUCCESS);
    EXPECT_LE(text.Length(), 3u);
}

TEST_F(AAXParameters, BypassIsPostedToTheAlgorithmAtCoefficientGeneration) {
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("MasterBypassID", 1.0, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    // The update only records the change; the packet waits for GenerateCoefficients.
    EXPECT_TRUE(controller.packets.empty());
    EXPECT_EQ(valueText("MasterBypassID"), "on");

    controller.failPosts = true;
    // A failed post must leave the change pending, otherwise the algorithm would never learn of
    // the bypass. The next call delivers it and the one after that finds nothing to send, which
    // makes one packet in total.
    EXPECT_EQ(effect->GenerateCoefficients(), AAX_ERROR_NULL_OBJECT);
    controller.failPosts = false;
    EXPECT_EQ(effect->GenerateCoefficients(), AAX_SUCCESS);
    EXPECT_EQ(effect->GenerateCoefficients(), AAX_SUCCESS);  // nothing new
    ASSERT_EQ(controller.packets.size(), 1u);
    EXPECT_EQ(controller.packets[0].field, 0);
    // The payload is a 32-bit 1 with its lowest byte first, matching the int32_t bypass that the
    // algorithm reads.
    EXPECT_EQ(controller.packets[0].bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(AAXParameters, ChunkRoundTripsIntoASecondInstance) {
    int32_t count = 0;
    AAX_CTypeID id = 0;
    EXPECT_EQ(effect->GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(effect->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, AAX_fourCC("vost"));
    EXPECT_EQ(effect->GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);

    const int32_t position = firstFloatPosition();
    const std::string paramId = effect->Parameters().GetParameter(position)->Identifier().StdString();
    // Moves one parameter to a chosen place, so the load into the second instance has a known
    // value to reproduce.
    effect->UpdateParameterNormalizedValue(paramId.c_str(), 0.75, AAX_eUpdateSource_Parameter);

    const std::vector<uint8_t> saved = saveChunk(*effect);
    const AAX_SPlugInChunk* chunk = asChunk(saved);
    EXPECT_EQ(chunk->fVersion, 1);
    EXPECT_EQ(chunk->fManufacturerID, AAX_fourCC("KRfX"));
    EXPECT_EQ(chunk->fProductID, AAX_fourCC("T3PA"));
    EXPECT_EQ(chunk->fPlugInID, AAX_fourCC("T3PA"));
    EXPECT_EQ(chunk->fChunkID, AAX_fourCC("vost"));
    // The data size counts the terminating zero, which fills the last byte the host made room for.
    ASSERT_EQ(size_t(chunk->fSize), saved.size() - sizeof(AAX_SPlugInChunkHeader));
    // saveChunk fills the buffer with 0xEE beforehand, so a zero here was really written by
    // GetChunk.
    EXPECT_EQ(chunk->fData[chunk->fSize - 1], 0);
    EXPECT_NE(std::string(chunk->fData, 5), "#pgm=");

    AAX_CControllerRecorder secondHost;
    auto second = makeEffect(&secondHost);
    EXPECT_EQ(second->SetChunk(AAX_fourCC("vost"), chunk), AAX_SUCCESS);
    const float expected = engine->getParameterValue(effect->indexOfPosition(position), true);
    // A load has to reach both sides: the engine's value and the host parameter that displays it.
    // Checking only one would miss a chunk that leaves them out of step.
    EXPECT_FLOAT_EQ(second->audioMan()->getParameterValue(effect->indexOfPosition(position), true), expected);
    EXPECT_NEAR(second->Parameters().GetParameter(position)->GetNormalizedValue(), 0.75, 1e-4);
    // Saving the loaded instance again must give the identical text, so nothing is lost or
    // reordered on the way through.
    EXPECT_EQ(std::string(asChunk(saveChunk(*second))->fData), std::string(chunk->fData));

    bool equal = false;
    EXPECT_EQ(second->CompareActiveChunk(chunk, &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
    // Moving one parameter away from the saved value is enough to make the comparison fail.
    second->UpdateParameterNormalizedValue(paramId.c_str(), 0.1, AAX_eUpdateSource_Parameter);
    second->CompareActiveChunk(chunk, &equal);
    EXPECT_FALSE(equal);

    // A chunk without a size query carries nothing.
    LogCapture log;
    // The second instance already answered a size query in the save above, but its GetChunk used
    // that up: each GetChunk needs a query of its own.
    std::vector<uint8_t> bare(sizeof(AAX_SPlugInChunkHeader) + 4, 0xEE);
    second->GetChunk(AAX_fourCC("vost"), reinterpret_cast<AAX_SPlugInChunk*>(bare.data()));
    EXPECT_EQ(asChunk(bare)->fSize, 0);
    // The filler is still there, so the call did not write into data space it had no agreed size
    // for.
    EXPECT_EQ(bare[sizeof(AAX_SPlugInChunkHeader)], 0xEE);
    // Loading such a chunk keeps the patch.
    const float kept = second->audioMan()->getParameterValue(effect->indexOfPosition(position), true);
    // An empty chunk is not an error for the host; it gets success, and only the log tells that
    // nothing was loaded.
    EXPECT_EQ(second->SetChunk(AAX_fourCC("vost"), asChunk(bare)), AAX_SUCCESS);
    EXPECT_TRUE(log.contains("AAX chunk without data (size 0) ignored"));
    EXPECT_EQ(second->audioMan()->getParameterValue(effect->indexOfPosition(position), true), kept);
}

TEST_F(AAXParameters, ResetFieldDataWritesTheEngineAddressIntoEverySlot) {
    // Field 4 is the engine's place in the algorithm context, counted from 0; field 3 is the
    // transport node and has no private data to reset.
    EXPECT_EQ(effect->ResetFieldData(3, nullptr, 0), AAX_ERROR_INVALID_FIELD_INDEX);
    EXPECT_FALSE(engine->changesWaitForAudioThread());
    QV_AudioMan* slots[3] = {};
    // Set before the reset, because the reset is what carries the controller's sample rate into
    // the engine's process block.
    controller.sampleRate = 44100.0f;
    LogCapture log;
    // The byte size decides how many slots are filled: three pointers' worth of bytes gives 3.
    EXPECT_EQ(effect->ResetFieldData(4, slots, sizeof slots), AAX_SUCCESS);
    EXPECT_TRUE(log.contains("QV_AAX_Parameters::ResetFieldData AudioMen: 3"));
    for (QV_AudioMan* slot : slots) EXPECT_EQ(slot, engine);
    // From now on the algorithm may run: a change made on this thread waits for the audio thread.
    EXPECT_TRUE(engine->changesWaitForAudioThread());
    EXPECT_EQ(engine->getProcessBlock()->sampleRateInteger, 44100);
    EXPECT_FLOAT_EQ(engine->getProcessBlock()->samplePeriod, 1.0f / 44100.0f);

    log.clear();
    EXPECT_EQ(effect->Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ(effect->audioMan(), nullptr);
    EXPECT_TRUE(log.contains("QV_AAX_Parameters::Uninitialize  3 "));
    // The field number is still right, but without an engine there is no address to write, so the
    // reset fails instead of leaving null in the slots.
    EXPECT_EQ(effect->ResetFieldData(4, slots, sizeof slots), AAX_ERROR_INVALID_FIELD_INDEX);
    EXPECT_TRUE(log.contains("Failed acquiring AudioMan!"));
}

TEST_F(AAXParameters, CustomDataAnswersOnlyWhatFits) {
    LogCapture log;
    uint8_t buffer[16] = {};
    // Starts at a value no answer would give, so the 0 below must have been written by the call.
    uint32_t size = 99;
    // As with chunks, the state is handed out only after its size was asked for. The call still
    // returns success, so a caller must look at the returned size.
    EXPECT_EQ(effect->GetCustomData(QV_AAX_Parameters::k_State, sizeof buffer, buffer, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(log.contains("can not get k_State prior to size query"));

    // The buffer works both ways: it goes in holding the id being asked about and comes back
    // holding that item's size.
    uint32_t asked = QV_AAX_Parameters::k_State;
    effect->GetCustomData(QV_AAX_Parameters::k_PropertySize, 4, &asked, &size);
    EXPECT_EQ(size, 4u);
    // Makes certain that the 16 bytes offered next really are too few.
    ASSERT_GT(asked, 16u);
    // One byte more than the state needs, so the text ends in a zero when it is read as a string
    // below.
    std::vector<char> state(asked + 1, 0);
    effect->GetCustomData(QV_AAX_Parameters::k_State, sizeof buffer, state.data(), &size);
    EXPECT_EQ(size, 0u);  // too small a room
    // The refused attempt did not use up the size query, so a caller can retry with enough room.
    effect->GetCustomData(QV_AAX_Parameters::k_State, asked, state.data(), &size);
    EXPECT_EQ(size, asked);
    EXPECT_NE(std::string(state.data()).rfind("#pgm=", 0), 0u);

    QV_AudioMan* address = nullptr;
    effect->GetCustomData(QV_AAX_Parameters::k_AudioMan, 8, &address, &size);
    EXPECT_EQ(address, engine);

    // A float payload needs its 4 bytes; a shorter one changes nothing.
    const int32_t position = firstFloatPosition();
    // Custom data addresses a parameter by its ParamID, so this test switches to the full
    // numbering.
    const int32_t full = engine->getParameterInfo(effect->indexOfPosition(position), true)->ParamID;
    const float before = engine->getParameterValue(full, false);
    const float wanted = engine->getParameterInfo(full, false)->maxValue;
    effect->SetCustomData(AAX_CTypeID(full), 2, &wanted);
    EXPECT_EQ(engine->getParameterValue(full, false), before);
    effect->SetCustomData(AAX_CTypeID(full), 4, &wanted);
    EXPECT_EQ(engine->getParameterValue(full, false), wanted);
    float read = 0;
    effect->GetCustomData(AAX_CTypeID(full), 4, &read, &size);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(read, wanted);

    // A binary parameter refuses a payload shorter than its declared size.
    for (int32_t i = 0; i < engine->getParameterCount(false); ++i) {
        const QV_ParameterInfo* r = engine->getParameterInfo(i, false);
        // For a binary parameter maxValue is the payload size in bytes. Requiring at least 2 keeps
        // the shortened payload from becoming empty.
        if (r->style != QV_ParamStyle::k_binary || r->maxValue < 2) continue;
        uint32_t declared = uint32_t(r->maxValue);
        uint32_t sizeQuery = uint32_t(i);
        effect->GetCustomData(QV_AAX_Parameters::k_PropertySize, 4, &sizeQuery, &size);
        EXPECT_EQ(sizeQuery, declared);
        std::vector<uint8_t> original(declared), payload(declared, 0x5A), after(declared);
        effect->GetCustomData(AAX_CTypeID(i), declared, original.data(), &size);
        log.clear();
        // One byte short must be refused as a whole, and reading the data back proves that no part
        // of it was copied.
        effect->SetCustomData(AAX_CTypeID(i), declared - 1, payload.data());
        EXPECT_TRUE(log.contains("too short"));
        effect->GetCustomData(AAX_CTypeID(i), declared, after.data(), &size);
        EXPECT_EQ(after, original);
        break;
    }
}

// Stands in for the plug-in's view and notes what the effect tells it.
struct RecordingView : QV_AAX_ViewHooks {
    void viewParameterChanged(int32_t index, const float*, int32_t) override { changed.push_back(index); }
    void viewPresetChanged() override { ++presetChanges; }
    std::vector<int32_t> changed;
    int presetChanges = 0;
};

TEST_F(AAXParameters, ViewInterfaceOnlyFromTheSameProcess) {
    RecordingView view;
    QV_AAX_ViewHooks* address = &view;
    // The payload is the pointer itself, so the call passes the address of the pointer variable.
    // An address means something only inside one process, which is why it is refused until the
    // process id has been asked for.
    effect->SetCustomData(QV_AAX_Parameters::k_ViewInterface, 8, &address);
    EXPECT_EQ(effect->viewInterface(), nullptr);  // process id not asked yet

    int64_t process = 0;
    uint32_t size = 0;
    effect->GetCustomData(QV_AAX_Parameters::k_ProcessID, 8, &process, &size);
    EXPECT_EQ(size, 8u);
    EXPECT_GT(process, 0);
    // Four bytes cannot hold the 8-byte pointer, so even after the handshake this must not be
    // accepted.
    effect->SetCustomData(QV_AAX_Parameters::k_ViewInterface, 4, &address);
    EXPECT_EQ(effect->viewInterface(), nullptr);
    effect->SetCustomData(QV_AAX_Parameters::k_ViewInterface, 8, &address);
    EXPECT_EQ(effect->viewInterface(), &view);

    QV_AAX_Parameters::audioManHostCallback(QV_HostCode::k_programChanged, 0, effect.get());
    EXPECT_EQ(view.presetChanges, 1);

    // An empty payload detaches the view. This has to happen before the local view goes out of
    // scope, since the effect lives on until TearDown.
    effect->SetCustomData(QV_AAX_Parameters::k_ViewInterface, 0, nullptr);
    EXPECT_EQ(effect->viewInterface(), nullptr);
}

TEST_F(AAXParameters, NotificationsSwitchRenderModeAndRestoreContext) {
    LogCapture log;
    effect->NotificationReceived(AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0);
    EXPECT_EQ(engine->getRenderMode(), 1);
    effect->NotificationReceived(AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0);
    EXPECT_EQ(engine->getRenderMode(), 0);
    // A code the effect has no name for is logged as its four characters.
    effect->NotificationReceived(AAX_fourCC("abcd"), nullptr, 3);
    EXPECT_TRUE(log.contains("QV_AAX_Parameters::NotificationReceived(AAX_eNotificationEvent_EnteringOfflineMode, size:0)"));
    EXPECT_TRUE(log.contains("QV_AAX_Parameters::NotificationReceived(abcd, size:3)"));
    // The unknown code counts too: all three notifications were passed on and recorded.
    EXPECT_EQ(effect->ReceivedNotifications().size(), 3u);

    effect->NotificationReceived(AAX_eNotificationEvent_SessionBeingOpened, nullptr, 0);
    const std::vector<uint8_t> saved = saveChunk(*effect);
    log.clear();
    // The session notification sets the context of the next restore, and SetChunk logs it as the
    // number in brackets.
    effect->SetChunk(AAX_fourCC("vost"), asChunk(saved));
    EXPECT_TRUE(log.contains("QV_AAX_Parameters::SetChunk (2)"));
}

}  // namespace
