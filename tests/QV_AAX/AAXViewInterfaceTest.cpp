// The AAX editor's view interface over the product's effect: records and values through custom data and the
// host's parameter entries, registration only in the effect's process, preset names and states.
#include <cstring>

#include "AAXFixture.h"
#include "QV_AAX/QV_AAX_ParameterIds.h"
#include "QV_AAX/QV_AAX_ViewInterface.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "QV_View/Interface/QV_ValueTextRequest.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "support/LogCapture.h"

namespace {

// The product's effect, keeping the ids of the custom data the editor writes.
class CustomDataRecordingEffect : public QV_AAX_Parameters {
public:
    // A request names what it wants in the first four bytes of the buffer. Those bytes are saved
    // before the base call because the answer comes back in the same buffer. A null buffer or one
    // under four bytes leaves query at 0.
    CustomDataRecordingEffect() : QV_AAX_Parameters(Pindra3_Statics::definition()) {}
    // A confused effect: the size of the parameter records is out of any range.
    AAX_Result GetCustomData(AAX_CTypeID id, uint32_t maxSize, void* data, uint32_t* size) const override {
        uint32_t query = 0;
        if (id == k_PropertySize && data && maxSize >= 4) std::memcpy(&query, data, 4);
        const AAX_Result result = QV_AAX_Parameters::GetCustomData(id, maxSize, data, size);
        if (oversized && id == k_PropertySize && query == k_ParamInfoList) {
            // 0xFFFFFF00 is 4294967040, 256 short of 2^32. The same decimal number is expected in
            // the refusal message of OversizedCustomDataAnswersAreRefused, so the two have to
            // change together.
            const uint32_t huge = 0xFFFFFF00u;
            std::memcpy(data, &huge, 4);
        }
        return result;
    }
    // Has to be set before open(), because the view asks for the size while it is being
    // constructed.
    bool oversized = false;
    // Notes the write before forwarding it, so an id is listed even if the base class returns an
    // error. Only id and size are kept; a test that cares about the value reads it from the
    // engine.
    AAX_Result SetCustomData(AAX_CTypeID id, uint32_t size, const void* data) override {
        written.emplace_back(id, size);
        return QV_AAX_Parameters::SetCustomData(id, size, data);
    }
    std::vector<std::pair<AAX_CTypeID, uint32_t>> written;
};

// Keeps each message as "subject|payload", so a single string comparison checks both parts.
class ComsViewManAAX : public HeadlessViewMan {
public:
    using HeadlessViewMan::HeadlessViewMan;
    void receiveCom(const char* subject, const char* payload) override {
        received.push_back(std::string(subject) + "|" + payload);
    }
    std::vector<std::string> received;
};

// The real view with two additions: it remembers the last value shown per parameter, and it can
// pretend to live in a process other than the effect's.
class RecordingAAXView : public QV_AAX_ViewInterface {
public:
    RecordingAAXView(AAX_CEffectParameters* effect, bool otherProcess)
        : QV_AAX_ViewInterface(effect, nullptr, nullptr), otherProcess_(otherProcess) {}
    // A null value leaves the record alone but is still forwarded to the real implementation.
    void extern_setParameter(int index, const float* value, bool automatable) override {
        if (value) shown[index] = *value;
        QV_AAX_ViewInterface::extern_setParameter(index, value, automatable);
    }
    // The view owns the list; the returned pointer is borrowed and lasts only as long as the view
    // keeps that entry. Needs open() first.
    ModulePresetList* addList(const char* module, int kind) {
        modulePresetLists_.push_back(std::make_unique<ModulePresetList>(getHost(), "Pindra3", module, "main", kind));
        return modulePresetLists_.back().get();
    }
    // Keyed by parameter index. An absent key means the control was not refreshed, which the state
    // test relies on when it counts entries.
    std::map<int, float> shown;

protected:
    // One added to the real id is enough to make the comparison with the effect's process fail,
    // though both objects share this process.
    int64_t ownProcessId() const override { return QV_AAX_ViewInterface::ownProcessId() + (otherProcess_ ? 1 : 0); }

private:
    bool otherProcess_;
};

class AAXViewInterface : public AAXFixture {
protected:
    void SetUp() override {
        AAXFixture::SetUp();
        effect = std::make_unique<CustomDataRecordingEffect>();
        ASSERT_EQ(effect->Initialize(&controller), AAX_SUCCESS);
        engine = effect->audioMan();
    }
    // Kept out of SetUp so that a test can first prepare the effect or a LogCapture, both of which
    // matter while the view is constructed.
    void open(bool otherProcess = false) {
        view = std::make_unique<RecordingAAXView>(effect.get(), otherProcess);
        host = std::make_unique<ComsViewManAAX>(view.get());
        // Comes last, so writes made while the view and its host attach do not count in a test's
        // expectations.
        effect->written.clear();
    }
    // Goes from the outside in: the host holds a pointer to the view and the view one to the
    // effect, so each is detached and destroyed before the object it points to. The null checks
    // cover tests that never opened a view or have already closed it.
    void TearDown() override {
        if (host) host->beforeDelete();
        if (view) view->releaseAttachments();
        host.reset();
        view.reset();
        effect.reset();
        AAXFixture::TearDown();
    }
    // Returns the first parameter of the full list that is, or is not, published to the host as
    // automatable. It must be continuous with a non-empty range, so that minimum, quarter and
    // maximum are different values, and must not be exempt from refreshes. Null if there is none,
    // which callers have to check.
    const QV_ParameterInfo* find(bool publishedToHost) {
        for (int32_t i = 0; i < view->getNumParameters(); ++i) {
            const QV_ParameterInfo* r = view->getParameterInfo(i, false);
            if (bool(r->flags & QV_ParamFlag::k_automatable) == publishedToHost && QV_ParamStyle::isContinuous(r->style) &&
                r->maxValue > r->minValue && !(r->flags & QV_AAX_ViewInterface::kNoRefreshFlags))
                return r;
        }
        return nullptr;
    }

    AAX_CControllerRecorder controller;
    std::unique_ptr<CustomDataRecordingEffect> effect;
    QV_AudioMan* engine = nullptr;
    std::unique_ptr<RecordingAAXView> view;
    std::unique_ptr<ComsViewManAAX> host;
};

TEST_F(AAXViewInterface, EngineMessagesReachTheEditorThroughCustomData) {
    open(true);  // whatever the process: the messages travel as parameter data
    // The view has no engine pointer in this mode, so pollComs can only fetch the message by
    // asking the effect.
    engine->getInterCom()->post("ViewMan", "hello", "1");
    view->pollComs();
    EXPECT_EQ(host->received, std::vector<std::string>{"hello|1"});
}

TEST_F(AAXViewInterface, OversizedCustomDataAnswersAreRefused) {
    // Created before open(), since the refusal is logged during the view's construction.
    LogCapture log;
    effect->oversized = true;
    open();
    EXPECT_TRUE(log.contains("reports 4294967040 bytes: refused"));
    // After a refused answer the view stays usable but empty: no parameters, null for a record,
    // and no registration with the effect.
    EXPECT_EQ(view->getNumParameters(), 0);
    EXPECT_EQ(view->getParameterInfo(0, false), nullptr);
    EXPECT_EQ(effect->viewInterface(), nullptr);
}

TEST_F(AAXViewInterface, RegistersAndTakesTheEngineOnlyInTheEffectsProcess) {
    for (const bool otherProcess : {false, true}) {
        LogCapture log;
        open(otherProcess);
        // The counts come through custom data, so they must agree with the engine's in both
        // processes, for the full list as well as the automatable one.
        EXPECT_EQ(view->getNumParameters(), engine->getParameterCount(false));
        EXPECT_EQ(view->getParameterCount(true), engine->getParameterCount(true));
        EXPECT_EQ(view->getNumModules(), engine->getModuleCount());
        EXPECT_EQ(view->getPresetExtension(), "tfx");
        EXPECT_EQ(log.contains("Failed to fetch QV_AudioMan"), otherProcess);
        EXPECT_EQ(view->getAudioMan(), otherProcess ? nullptr : engine);
        EXPECT_EQ(effect->viewInterface(), otherProcess ? nullptr : static_cast<QV_AAX_ViewHooks*>(view.get()));

        // Either way the editor works through the effect's channels.
        for (const QV_ParameterInfo* record : {find(true), find(false)}) {
            ASSERT_NE(record, nullptr);
            // A quarter of the way up: a range of 0 to 8 gives 2, which lies inside the limits, so
            // clamping cannot hide a wrong value. The tolerance allows for rounding when the
            // published value travels in normalized form.
            const float value = record->minValue + (record->maxValue - record->minValue) * 0.25f;
            view->view_setParameter(record->ParamID, &value);
            EXPECT_NEAR(engine->getParameterValue(record->ParamID, false), value, 1e-4f) << record->shortName;
            EXPECT_NEAR(*static_cast<float*>(view->getParameterValue(record->ParamID)), value, 1e-4f);
        }
        // Closes the view by hand in the order TearDown uses. The second pass needs a clean start,
        // and the effect has to outlive the view to show that its registration is gone.
        host->beforeDelete();
        view->releaseAttachments();
        host.reset();
        view.reset();
        EXPECT_EQ(effect->viewInterface(), nullptr);
    }
}

TEST_F(AAXViewInterface, PublishedEditsGoThroughTheHostAndOthersThroughCustomData) {
    open();
    const QV_ParameterInfo* published = find(true);
    const QV_ParameterInfo* inner = find(false);
    ASSERT_TRUE(published && inner);
    const std::string id = QV_AAX_ParameterIds::idText(*published);

    // The gesture brackets the edit: begin must appear as a touch, the value as a normalized
    // write, and end as a release, in that order.
    view->gesture(published->ParamID, true);
    const float above = published->maxValue + 10.0f;  // clamped to 1
    view->view_setParameter(published->ParamID, &above);
    view->gesture(published->ParamID, false);
    EXPECT_EQ(controller.automation, (std::vector<AAX_CControllerRecorder::AutomationCall>{
                                         {'t', id, 0}, {'w', id, 1.0}, {'r', id, 0}}));
    // The edit must take one route only; a custom data write here would mean it was sent twice.
    EXPECT_TRUE(effect->written.empty());
    EXPECT_FLOAT_EQ(engine->getParameterValue(published->ParamID, false), published->maxValue);

    controller.automation.clear();
    const float value = inner->minValue;
    view->gesture(inner->ParamID, true);
    view->view_setParameter(inner->ParamID, &value);
    view->gesture(inner->ParamID, false);
    // An unpublished parameter's gestures must not reach the host's automation either, so the list
    // stays empty across begin, edit and end.
    EXPECT_TRUE(controller.automation.empty());
    // The parameter's full-list index serves as the custom data id, and the payload is the four
    // bytes of one float.
    EXPECT_EQ(effect->written, (std::vector<std::pair<AAX_CTypeID, uint32_t>>{{AAX_CTypeID(inner->ParamID), 4u}}));
}

TEST_F(AAXViewInterface, StateLoadRefreshesEveryControlButMetersAndInternals) {
    open();
    const QV_ParameterInfo* published = find(true);
    const QV_ParameterInfo* inner = find(false);
    ASSERT_TRUE(published && inner);
    // Taken while the engine still has its original values, so loading it later has something to
    // undo.
    const std::vector<uint8_t> before = view->getStateInfo("Presets");
    ASSERT_FALSE(before.empty());
    const float original[] = {engine->getParameterValue(published->ParamID, false)};
    // Set directly in the engine, behind the view's back; only the refresh after the load can
    // bring the controls up to date.
    engine->setParameterValue(published->ParamID, false, published->maxValue);
    engine->setParameterValue(inner->ParamID, false, inner->maxValue);

    // Forgets what was shown before, so that each entry found below was produced by the load.
    view->shown.clear();
    view->setStateInfo(before.data(), int(before.size()), "Presets", 0);
    EXPECT_FLOAT_EQ(view->shown.at(published->ParamID), original[0]);
    for (const QV_ParameterInfo* record : {published, inner})
        EXPECT_FLOAT_EQ(view->shown.at(record->ParamID), engine->getParameterValue(record->ParamID, false));
    // Walks the full list to check both directions: a control that should refresh has an entry,
    // and a skipped one has none.
    for (int32_t i = 0; i < view->getNumParameters(); ++i) {
        const QV_ParameterInfo* r = view->getParameterInfo(i, false);
        const bool skipped = r->style == QV_ParamStyle::k_meter || (r->flags & QV_AAX_ViewInterface::kNoRefreshFlags);
        EXPECT_EQ(view->shown.count(i), skipped ? 0u : 1u) << r->shortName;
    }
}

TEST_F(AAXViewInterface, PendingPresetNameSplitsTheEngineFileName) {
    open();
    ModulePresetList* presets = view->addList("Presets", 0);
    // A leading dot is part of the name, so ".hidden" has no extension, and a name without a dot
    // gets an empty one. "Pa.t" yields no pending name; it follows a case that set one, so a
    // leftover "Pad" would be caught.
    const struct {
        const char* file;
        std::optional<std::pair<std::string, std::string>> pending;
    } cases[] = {
        {"Pad.tfx", std::make_pair("Pad", "tfx")},
        {"Pa.t", std::nullopt},
        {"Strings", std::make_pair("Strings", "")},
        {".hidden", std::make_pair(".hidden", "")},
    };
    for (const auto& c : cases) {
        view->setStringParameterByName("PCore", "PFile", c.file);
        // The argument is deliberately not one of the file names: the pending name has to come
        // from the engine's PFile string.
        view->nativePresetChanged("ignored");
        EXPECT_EQ(presets->takePendingPresetName(), c.pending) << c.file;
    }
}

TEST_F(AAXViewInterface, ModuleStatesSelectTheirModuleOnlyForModuleLists) {
    open();
    const QV_ParameterInfo* selector = view->findParameter("PCore", "SelMod");
    const QV_ModuleInfo* module = nullptr;
    // Starts at module 1 and wants a non-empty long name, because that name is what ties a preset
    // list to its module.
    for (int32_t m = 1; m < view->getNumModules() && !module; ++m)
        if (view->getModuleInfo(m) && view->getModuleInfo(m)->longName[0]) module = view->getModuleInfo(m);
    ASSERT_TRUE(selector && module);
    view->addList(module->longName, 2);
    view->addList("Presets", 0);
    // Two writes to the same selector: one picks the module before its state is read, the other
    // puts the old selection back.
    const std::vector<std::pair<AAX_CTypeID, uint32_t>> selectAndBack = {
        {AAX_CTypeID(selector->ParamID), 4u}, {AAX_CTypeID(selector->ParamID), 4u}};

    effect->written.clear();
    const std::vector<uint8_t> state = view->getStateInfo(module->longName);
    EXPECT_EQ(effect->written, selectAndBack);
    effect->written.clear();
    view->getStateInfo("Presets");
    EXPECT_TRUE(effect->written.empty());
    // The recorded writes hold no values, so the engine is asked whether the selection really
    // returned to 0.
    EXPECT_EQ(engine->getParameterValue(selector->ParamID, false), 0.0f);
    (void)state;
}

TEST_F(AAXViewInterface, ValueTextsWithANegativeKindMatchTheAudioUnitLayout) {
    open();
    const QV_ParameterInfo* record = find(true);
    ASSERT_NE(record, nullptr);
    const float value = (record->minValue + record->maxValue) / 2;
    const std::string expected =
        engine->getValueStringForValue(record->ParamID, QV_ValueVariant::fromFloat(value), 0).format();
    // Only the tag is replaced; the float stored beside it stays, and the text must still be made
    // from it.
    QV_ValueVariant negative = QV_ValueVariant::fromFloat(value);
    negative.tag = -2;
    EXPECT_EQ(view->formatValueToString(view.get(), record->ParamID, negative, 0).format(), expected);
    // An index outside the list gives an empty text.
    EXPECT_EQ(view->formatValueToString(view.get(), -1, negative, 0).format(), "");

    // A raw request written by someone else with kind -2 gets the same text in either layout.
    for (const QV_ValueTextRequest::Layout* layout : {&QV_ValueTextRequest::kAAX, &QV_ValueTextRequest::kAudioUnit}) {
        uint8_t request[QV_ValueTextRequest::kSize];
        QV_ValueTextRequest::write(request, *layout, {record->ParamID, QV_ValueVariant::fromFloat(value), 0, 0});
        const int32_t raw = -2;
        // Must follow write(), which would otherwise overwrite the kind. The layouts differ in
        // where the kind sits, hence the offset taken from the layout.
        std::memcpy(request + layout->kind, &raw, 4);
        const QV_ValueTextRequest::Question question = QV_ValueTextRequest::read(request, *layout);
        EXPECT_EQ(engine->getValueStringForValue(question.index, question.value, question.flags).format(), expected);
    }
    uint8_t request[QV_ValueTextRequest::kSize];
    QV_ValueTextRequest::write(request, QV_ValueTextRequest::kAAX, {record->ParamID, QV_ValueVariant::fromFloat(value), 0, 0});
    const int32_t raw = -2;
    std::memcpy(request + QV_ValueTextRequest::kAAX.kind, &raw, 4);
    uint32_t written = 0;
    // The full path through the effect: the request goes in and the answer replaces it in the same
    // buffer, which is why readAnswer takes the request.
    effect->GetCustomData(QV_AAX_Parameters::k_ValueString, sizeof request, request, &written);
    EXPECT_EQ(QV_ValueTextRequest::readAnswer(request, QV_ValueTextRequest::kAAX).format(), expected);
}

}  // namespace
