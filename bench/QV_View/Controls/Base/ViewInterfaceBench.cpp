// The view interface's hot paths: an engine value reaching 16 bound controls, a parameter look-up by name, and
// one message poll of 64 queued messages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Events/QV_InterComRing.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// 40 modules of 50 float parameters each ("P0".."P49"), then "iCom" with its message parameters over a ring.
class BenchInterface : public QV_View_Interface {
public:
    static constexpr int kModules = 40;
    static constexpr int kPerModule = 50;

    BenchInterface() {
        // The count includes the extra "iCom" module, and it must be set first because the
        // allocation, the memset and the loop below all take their size from it.
        numModules_ = kModules + 1;
        moduleInfo_ = static_cast<QV_ModuleInfo*>(
            QV_MemoryRecord::allocate(sizeof(QV_ModuleInfo) * size_t(numModules_), 8, __FILE__, __LINE__));
        // The records are raw memory until this point; zeroing them gives every field that the
        // loop does not write a defined value.
        std::memset(moduleInfo_, 0, sizeof(QV_ModuleInfo) * size_t(numModules_));
        for (int m = 0; m < numModules_; ++m) {
            const std::string name = m < kModules ? "M" + std::to_string(m) : "iCom";
            std::strncpy(moduleInfo_[m].shortName, name.c_str(), 31);
            moduleInfo_[m].moduleId = m;
            // The memset left zeros here, and 0 is also the moduleId of "M0", so each entry is
            // overwritten with -1.
            for (int16_t& child : moduleInfo_[m].subModules) child = -1;
        }
        // Parameters are added module by module, so parameter p of module m gets the ID m * 50 +
        // p: "P7" of "M0" is 7 and "P49" of "M20" is 1049. The three message parameters follow as
        // 2000 to 2002.
        for (int m = 0; m < kModules; ++m)
            for (int p = 0; p < kPerModule; ++p) add(m, ("P" + std::to_string(p)).c_str(), 1);
        transmit = add(kModules, "iMSGt", QV_ParamStyle::k_text);
        queued = add(kModules, "MSGqd", 3);
        add(kModules, "iMSG", QV_ParamStyle::k_text);
    }
    // Appends one parameter and returns its ID, which is its position in both records and values;
    // the two vectors must therefore grow together. Growing records can move its elements and
    // leave pointers from getParameterInfo dangling, which is why all parameters are added in the
    // constructor, before a control can hold one.
    int add(int module, const char* name, int32_t style) {
        QV_ParameterInfo record = QV_ParameterInfo::make(name, name, style, 0, 0, 511, 0);
        record.ParamID = int32_t(records.size());
        record.moduleID = module;
        records.push_back(record);
        values.push_back(0.0f);
        return record.ParamID;
    }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        // The sign is tested before the cast to size_t, which would turn -1 into a huge number. An
        // index outside the list gives null.
        return index >= 0 && size_t(index) < records.size() ? &records[size_t(index)] : nullptr;
    }
    int32_t getNumParameters() override { return int32_t(records.size()); }
    void* getParameterValue(int32_t index) override {
        // The two message parameters are tested before the ordinary look-up, which would otherwise
        // return their unused float slots. Reading this one has a side effect: every call takes
        // from the ring, so it must not be read just to look at the value.
        if (index == transmit) return const_cast<char*>(ring.take());
        // Hands out the address of the ring's own counter, not a copy, so the reader sees the
        // count as it stands at that moment.
        if (index == queued) return &ring.pendingCount;
        return index >= 0 && size_t(index) < values.size() ? &values[size_t(index)] : nullptr;
    }
    void view_setParameter(int, const void*) override {}
    void setStateInfo(const void*, int, const char*, int) override {}

    std::vector<QV_ParameterInfo> records;
    std::vector<float> values;
    QV_InterComRing ring{65, 512};
    int transmit = 0;
    int queued = 0;
};

class BenchEditor : public QV_ViewMan {
public:
    explicit BenchEditor(QV_View_Interface* viewInterface) : QV_ViewMan(viewInterface, 0, nullptr) {}
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return 0; }
    // Counts deliveries and ignores their content, which keeps the receiver's share of the poll
    // benchmark small.
    void receiveCom(const char*, const char*) override { ++received; }
    int received = 0;
};

// Keeps the value and nothing else: the redraw a real control asks for is not the interface's cost.
class BenchBoundControl : public QV_ViewControl {
public:
    explicit BenchBoundControl(QV_ViewMan* host) : QV_ViewControl(host, {0, 0, 10, 10}) {
        static constexpr int32_t kStyles[] = {1};
        // Static, like the style list it refers to, so that one descriptor serves all controls and
        // outlives each of them.
        static const QV_PortDescriptor kPorts[] = {{0, "value", 1, kStyles}};
        initControl(0, 1, kPorts, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    // Copies four bytes without a check, so value must point to a readable float and must not be
    // null.
    void setParameterValue(int, const void* value) override { std::memcpy(&last, value, sizeof last); }
    float last = 0.0f;
};

void BM_ExternSetParameterTo16Controls(benchmark::State& state) {
    BenchInterface engine;
    BenchEditor editor(&engine);
    // Declared after the engine and the editor, so the controls are destroyed first, while both
    // still exist.
    std::vector<std::unique_ptr<BenchBoundControl>> controls;
    for (int i = 0; i < 16; ++i) {
        controls.push_back(std::make_unique<BenchBoundControl>(&editor));
        // All 16 controls are bound to the same parameter, ID 7, so a single set call has 16
        // receivers.
        controls.back()->connectParameterPort(0, engine.getParameterInfo(7, false));
    }
    float value = 0.0f;
    for (auto _ : state) {
        value += 0.001f;
        engine.extern_setParameter(7, &value, false);
        benchmark::DoNotOptimize(controls.back()->last);
    }
}
BENCHMARK(BM_ExternSetParameterTo16Controls);

void BM_FindParameterByName(benchmark::State& state) {
    BenchInterface engine;
    BenchEditor editor(&engine);
    for (auto _ : state) {
        // One iteration is a hit plus a miss, so the reported time covers two look-ups. The hit is
        // the last parameter of its module; the miss names an existing module but no parameter in
        // it.
        benchmark::DoNotOptimize(engine.findParameter("M20", "P49"));
        benchmark::DoNotOptimize(engine.findParameter("M20", "Missing"));
    }
}
BENCHMARK(BM_FindParameterByName);

void BM_PollComs64(benchmark::State& state) {
    BenchInterface engine;
    BenchEditor editor(&engine);
    for (auto _ : state) {
        // Posting happens with the clock stopped, so only the poll is timed. The ring has to be
        // refilled in every iteration because polling takes the messages out.
        state.PauseTiming();
        for (int i = 0; i < 64; ++i) engine.ring.post("ViewMan", "subject", "a payload of a few words");
        state.ResumeTiming();
        engine.pollComs();
    }
    // Reading the count after the loop keeps the deliveries an observable result.
    benchmark::DoNotOptimize(editor.received);
}
BENCHMARK(BM_PollComs64);

}  // namespace
