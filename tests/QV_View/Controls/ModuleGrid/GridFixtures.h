#pragma once
// What the module-grid tests share: an engine with named modules, referencing parameters and binary ports that
// keeps the bytes the grid sends, an editor with preferences and a hand-moved animation clock, records built cell
// by cell, and a rack that keeps the unit operations it is told.
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/ModuleGrid/QV_GridStructure.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace GridFixtures {

using namespace ControlFixtures;

class GridEngine : public TextControlFixtures::TextEngine {
public:
    // A module of that display group.
    int addModule(const std::string& name, int group = 0) {
        moduleNames.push_back(name);
        groups.push_back(group);
        return int(moduleNames.size()) - 1;
    }
    QV_ModuleInfo* getModuleInfo(int32_t index) override {
        QV_ModuleInfo* record = FakeControlInterface::getModuleInfo(index);
        if (record) {
            // As the view interface holds the engine's records: the module group with the active mark, and the
            // display group in a field of its own.
            record->moduleGroup = int32_t(QV_View_Interface::kModuleActive) | 2;
            record->auxValue = groups[size_t(index)];
            for (int16_t& sub : record->subModules) sub = -1;
        }
        return record;
    }
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override {
        for (size_t i = 0; i < moduleNames.size(); ++i)
            if (moduleNames[i] == std::string(name, length)) return getModuleInfo(int32_t(i));
        return nullptr;
    }
    float getParameterValueFloat(int32_t index, bool) override {
        auto found = values.find(index);
        return found == values.end() ? 0.0f : found->second;
    }
    // A referencing parameter's value k names module sourceNames[k].
    QV_ValueString valueToString(QV_View_Interface*, int32_t, QV_ValueVariant value, int) override {
        auto found = sourceNames.find(value.asInt());
        return QV_ValueString(found == sourceNames.end() ? "" : found->second, "", "{value}");
    }
    // A parameter of module `owner` that names module `target` (a 0x10 parameter).
    void addReference(int32_t id, const std::string& owner, const std::string& target) {
        QV_ParameterInfo info = parameter(id, "Src", "Src", 0, 0, 100);
        info.flags |= 0x10;
        for (size_t i = 0; i < moduleNames.size(); ++i)
            if (moduleNames[i] == owner) info.moduleID = int32_t(i);
        add(owner, info);
        int code = 0;
        for (auto& [k, name] : sourceNames)
            if (name == target) code = k;
        if (code == 0) {
            code = int(sourceNames.size()) + 1;
            sourceNames[code] = target;
        }
        values[id] = float(code);
    }
    // Binary parameters hold bytes of their size, as the engine's records do.
    void* getParameterValue(int32_t index) override {
        auto found = parameters.find(index);
        if (found != parameters.end() && isRecord(found->second.style)) {
            std::vector<uint8_t>& bytes = binary[index];
            // An unused order entry is all 0xFF bytes.
            bytes.resize(size_t(found->second.maxValue), emptyByte);
            return bytes.data();
        }
        return TextEngine::getParameterValue(index);
    }
    void view_setParameter(int index, const void* value) override {
        auto found = parameters.find(index);
        if (found != parameters.end() && isRecord(found->second.style)) {
            const auto* bytes = static_cast<const uint8_t*>(value);
            sentBytes[index].emplace_back(bytes, bytes + size_t(found->second.maxValue));
            // The engine hands a stored value back to its control while the control writes it.
            if (echoTo) echoTo->setParameterValue(0, value);
            return;
        }
        FakeControlInterface::view_setParameter(index, value);
    }

    static bool isRecord(int32_t style) { return QV_ParamStyle::isBinary(style) && style != QV_ParamStyle::k_text; }

    std::vector<int> groups;
    uint8_t emptyByte = 0xFF;
    std::map<int, std::string> sourceNames;
    std::map<int, std::vector<std::vector<uint8_t>>> sentBytes;
    std::map<int, std::vector<uint8_t>> binary;
    QV_ViewControl* echoTo = nullptr;
};

class RecordingRack : public QV_View_Rack {
public:
    using QV_View_Rack::QV_View_Rack;
    void setUnitState(const char* name, int32_t operation) override {
        told.push_back(std::string(name) + ":" + std::to_string(operation));
    }
    std::vector<std::string> told;
};

// An editor whose drawing context the test hands over when it wants a module selector to build.
class ContextViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    QV_Context* getDrawContext() override { return context; }
    QV_Context* context = nullptr;
};

using GridEditor = TextControlFixtures::BasicTextEditor<GridEngine, ContextViewMan>;

inline GridStructure makeRecord(int columns, int rows) {
    GridStructure record{};
    record.magic = GridStructure::kMagic;
    record.columns = columns;
    record.rows = rows;
    return record;
}

inline void putCell(GridStructure& record, int row, int column, const char* name, uint32_t flags) {
    GridObject& cell = record.cells[row][column];
    std::memset(cell.name, 0, sizeof cell.name);
    std::strncpy(cell.name, name, sizeof cell.name);
    cell.flags = flags;
}

inline constexpr int32_t kGridId = 900;
inline constexpr int32_t kOrderId = 901;
inline constexpr int32_t kModOrderId = 902;

// A grid of 200 x 400 at the origin with its three ports bound.
struct GridScene {
    GridEditor editor;
    QV_View_Grid* grid = nullptr;

    GridScene() {
        editor.host.getAnimationManager()->setNow(
            [this] { return QV::Animation::Clock::time_point(std::chrono::milliseconds(nowMs)); });
        grid = editor.make<QV_View_Grid>("Grid", {0, 0, 200, 400});
        bind(grid, 0, kGridId, 0x504, float(GridStructure::kSize));
        bind(grid, 1, kOrderId, QV_ParamStyle::k_binary, 512);
        bind(grid, 2, kModOrderId, QV_ParamStyle::k_binary, 128);
    }
    void bind(QV_ViewControl* control, int port, int32_t id, int32_t style, float size) {
        QV_ParameterInfo* info = editor.engine.parameters.count(id)
                                     ? &editor.engine.parameters[id]
                                     : editor.engine.add("Engine", parameter(id, "P", "P", style, 0, size));
        control->connectParameterPort(port, info);
    }
    // The record arrives and the next timer tick applies it.
    void apply(const GridStructure& record) {
        grid->setParameterValue(0, &record);
        grid->timer();
    }
    void advance(int64_t ms) {
        nowMs += ms;
        editor.host.getAnimationManager()->update();
    }
    int64_t nowMs = 1000;
};

// Cells of 40 x 20 with pins of 2, margins of 4 and the default gaps: columns every 48 points from x 4, rows
// every 30 points from y 4.
inline void useEditGeometry(QV_View_Grid& grid) {
    grid.moduleWidth = 40;
    grid.moduleHeight = 20;
    grid.pinWidth = 2;
    grid.distanceH = 8;
    grid.distanceV = 6;
    grid.marginH = 4;
    grid.marginV = 4;
}

// Modules of those names in the engine, and a recording rack "Panels" attached as the grid's client rack.
inline RecordingRack* addModulesAndRack(GridScene& scene, std::initializer_list<const char*> names) {
    for (const char* name : names) scene.editor.engine.addModule(name);
    auto* rack = new RecordingRack(&scene.editor.host, {0, 0, 10, 10});
    rack->setName("Panels");
    scene.editor.root->addControl(rack, QV_ViewControl::kAllLayers, false);
    scene.grid->setProperty("clientRack", 1, "Panels");
    return rack;
}

// A grid at the editing geometry with modules of those names and a recording client rack.
struct EditingScene : GridScene {
    RecordingRack* rack = nullptr;
    explicit EditingScene(std::initializer_list<const char*> names) {
        rack = addModulesAndRack(*this, names);
        useEditGeometry(*grid);
    }
    static vecT<float> centreOf(int row, int column) { return {24.0f + 48.0f * float(column), 16.0f + 30.0f * float(row)}; }
};

}  // namespace GridFixtures
