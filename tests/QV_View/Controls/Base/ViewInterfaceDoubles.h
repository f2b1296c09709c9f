#pragma once
// A format over a table of module and parameter records, as a plug-in format copies them from its engine, and a
// control with one port that keeps the values it is given: no view manager, so that tests over a control host
// without one can use them.
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace ViewInterfaceFixture {

// Writes a 32-byte name field: the names one after another, each with its terminator.
inline void fillNameField(char* field, std::initializer_list<const char*> names) {
    std::memset(field, 0, 32);
    size_t at = 0;
    for (const char* name : names) {
        const size_t length = std::strlen(name);
        if (at + length + 1 > 32) break;
        std::memcpy(field + at, name, length);
        at += length + 1;
    }
}

class TableInterface : public QV_View_Interface {
public:
    struct Sent {
        int index;
        float value;
    };

    // Module records as the format copies them; call before the view manager initializes the interface.
    int addModule(std::initializer_list<const char*> names, const char* longName) {
        QV_ModuleInfo record{};
        fillNameField(record.shortName, names);
        record.hasAliases = names.size() > 1 ? 1 : 0;
        std::strncpy(record.longName, longName, sizeof record.longName - 1);
        record.moduleId = int32_t(modules.size());
        record.moduleGroup = int32_t(kModuleActive);
        for (int16_t& child : record.subModules) child = -1;
        modules.push_back(record);
        return record.moduleId;
    }
    QV_ParameterInfo& add(int module, std::initializer_list<const char*> names, int32_t style, float minimum = 0.0f,
                          float maximum = 1.0f, const char* longName = nullptr) {
        QV_ParameterInfo record = QV_ParameterInfo::make(*names.begin(), longName ? longName : *names.begin(), style,
                                                         0, minimum, maximum, minimum);
        fillNameField(record.shortName, names);
        record.hasAliases = names.size() > 1 ? 1 : 0;
        record.ParamID = int32_t(records.size());
        record.moduleID = module;
        records.push_back(record);
        values.push_back(minimum);
        texts.emplace_back(size_t(maximum > 0 ? maximum : 0) + 1, 0);
        return records.back();
    }
    // Hands the module records to the base, in its tracked form.
    void publishModules() {
        if (modules.empty()) return;
        if (moduleInfo_) QV_MemoryRecord::free(moduleInfo_, __FILE__, __LINE__);
        moduleInfo_ = static_cast<QV_ModuleInfo*>(
            QV_MemoryRecord::allocate(modules.size() * sizeof(QV_ModuleInfo), 8, __FILE__, __LINE__));
        std::memcpy(moduleInfo_, modules.data(), modules.size() * sizeof(QV_ModuleInfo));
        numModules_ = int(modules.size());
    }
    void setAutomatable(std::vector<int32_t> table) {
        automatable = std::move(table);
        automatableTable_ = automatable.data();
        numAutomatable_ = int(automatable.size());
    }
    void addPresetList(std::unique_ptr<ModulePresetList> list) { modulePresetLists_.push_back(std::move(list)); }
    QV_ModuleInfo* moduleRecord(int index) { return moduleInfo_ + index; }

    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        return index >= 0 && size_t(index) < records.size() ? &records[size_t(index)] : nullptr;
    }
    int32_t getNumParameters() override { return int32_t(records.size()); }
    void* getParameterValue(int32_t index) override {
        if (index < 0 || size_t(index) >= records.size()) return nullptr;
        if (QV_ParamStyle::isBinary(records[size_t(index)].style)) return texts[size_t(index)].data();
        return &values[size_t(index)];
    }
    // The engine takes the value; the base then reflects it to the controls as every format does.
    void view_setParameter(int index, const void* value) override {
        if (index >= 0 && size_t(index) < records.size() && value) {
            if (QV_ParamStyle::isBinary(records[size_t(index)].style)) {
                std::vector<char>& text = texts[size_t(index)];
                std::memcpy(text.data(), value, text.size() - 1);
                sentTexts.emplace_back(static_cast<const char*>(value), strnlen(static_cast<const char*>(value),
                                                                                 text.size() - 1));
            } else {
                std::memcpy(&values[size_t(index)], value, sizeof(float));
                sent.push_back({index, values[size_t(index)]});
            }
        }
        if (reflect) QV_View_Interface::view_setParameter(index, value);
    }
    void setStateInfo(const void* data, int length, const char* module, int) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        state.assign(bytes, bytes + length);
        stateModules.push_back(module);
    }
    std::vector<uint8_t> getStateInfo(const char*) override { return state; }
    void gesture(int index, bool begin) override { gestures.push_back({index, begin}); }

    std::vector<QV_ModuleInfo> modules;
    std::vector<QV_ParameterInfo> records;
    std::vector<float> values;
    std::vector<std::vector<char>> texts;
    std::vector<int32_t> automatable;
    std::vector<Sent> sent;
    std::vector<std::string> sentTexts;
    std::vector<uint8_t> state;
    std::vector<std::string> stateModules;
    std::vector<std::pair<int, bool>> gestures;
    bool reflect = false;
};

// A control with one port that accepts every number style and keeps the values it is given.
class PortControl : public QV_ViewControl {
public:
    PortControl(QV_ControlHost* host, const char* name, const QV_Rect& bounds = {0, 0, 20, 20})
        : QV_ViewControl(host, bounds) {
        static constexpr int32_t kStyles[] = {0, 1, 2, 3, 4, 5, 0x604};
        static const QV_PortDescriptor kPorts[] = {{0, "value", 7, kStyles}};
        initControl(0, 1, kPorts, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setName(name);
    }
    void setParameterValue(int port, const void* value) override {
        float v;
        std::memcpy(&v, value, sizeof v);
        received.push_back(v);
        QV_ViewControl::setParameterValue(port, value);
    }
    void receiveCom(const char* subject, const char* payload) override {
        coms.push_back(std::string(subject) + "|" + payload);
    }
    std::vector<float> received;
    std::vector<std::string> coms;
};

}  // namespace ViewInterfaceFixture
