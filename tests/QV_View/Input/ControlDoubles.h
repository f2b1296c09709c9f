#pragma once
// Doubles for the control base that need no view manager: a view interface with a few engine parameters, a
// recorder of the items controls add to the editor's menus, a control type built from tables, a graphic that
// counts its users, a probe that counts broadcast messages, and an editor of those over any control host type.
#include <array>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/QV_View/Drawing/NullViewInterface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace ControlFixtures {

inline QV_ParameterInfo parameter(int32_t id, const char* shortName, const char* longName, int32_t style,
                                  float minimum = 0.0f, float maximum = 1.0f, float curve = 0.5f) {
    QV_ParameterInfo info = QV_ParameterInfo::make(shortName, longName, style, 0, minimum, maximum, minimum);
    info.ParamID = id;
    info.curvation = curve;
    info.moduleID = 0;
    return info;
}

class FakeControlInterface : public NullViewInterface {
public:
    // Parameters live in modules by name; ids are their keys.
    QV_ParameterInfo* add(const std::string& module, const QV_ParameterInfo& info) {
        QV_ParameterInfo& stored = parameters[info.ParamID] = info;
        modules[module].push_back(info.ParamID);
        values[info.ParamID] = info.defaultValue;
        return &stored;
    }
    bool connect(QV_ParameterPort* port, int32_t parameterId, bool) override {
        if (parameterId >= 0 && full) return false;
        connections.push_back({port, parameterId});
        return true;
    }
    void* getParameterValue(int32_t index) override {
        auto found = values.find(index);
        return found == values.end() ? nullptr : &found->second;
    }
    void view_setParameter(int index, const void* value) override {
        sent.push_back({index, *static_cast<const float*>(value)});
    }
    QV_ValueString getParameterText(QV_View_Interface*, int32_t parameterId, int) override {
        return QV_ValueString("text of " + std::to_string(parameterId), "", "{value}");
    }
    QV_ParameterInfo* findParameter(const char* module, const char* name) override {
        auto found = modules.find(module);
        if (found == modules.end()) return nullptr;
        for (int32_t id : found->second)
            if (std::strcmp(parameters[id].shortName, name) == 0) return &parameters[id];
        return nullptr;
    }
    QV_ParameterInfo* getParameterInfo(int32_t id, bool) override {
        auto found = parameters.find(id);
        return found == parameters.end() ? nullptr : &found->second;
    }
    int32_t getNumParameters() override { return parameters.empty() ? 0 : parameters.rbegin()->first + 1; }
    int32_t getNumModules() override { return int32_t(moduleNames.size()); }
    // Records whose short and long names are the module names, by index.
    QV_ModuleInfo* getModuleInfo(int32_t moduleIndex) override {
        if (moduleIndex < 0 || moduleIndex >= int32_t(moduleNames.size())) return nullptr;
        moduleRecords.resize(moduleNames.size());
        QV_ModuleInfo& record = moduleRecords[size_t(moduleIndex)];
        QV_STD::strcpy32(record.shortName, moduleNames[size_t(moduleIndex)].c_str());
        QV_STD::snprintf(record.longName, sizeof record.longName, "%s", moduleNames[size_t(moduleIndex)].c_str());
        record.moduleId = moduleIndex;
        record.hasParameters = modules.count(moduleNames[size_t(moduleIndex)]) != 0;
        return &record;
    }
    void sendCom(const char* addressee, const char* subject, const char* payload) override {
        coms.push_back(std::string(addressee) + "|" + subject + "|" + payload);
    }
    void assignMetaTarget(int meta, int target, int slot) override { metaAssigned.push_back({meta, target, slot}); }

    std::map<int32_t, QV_ParameterInfo> parameters;
    std::map<std::string, std::vector<int32_t>> modules;
    std::vector<std::string> moduleNames;
    std::vector<QV_ModuleInfo> moduleRecords;
    std::map<int32_t, float> values;
    std::vector<std::pair<QV_ParameterPort*, int32_t>> connections;
    std::vector<std::pair<int32_t, float>> sent;
    std::vector<std::string> coms;
    std::vector<std::array<int, 3>> metaAssigned;
    bool full = false;
};

// Keeps the items controls add to the editor's numbered menus.
struct MenuRecorder : QV_IMenuBuilder {
    struct Item {
        int menu;
        int value;
        std::string text;
        int flags;
        void* data;
    };
    int addMenuItem(int menu, int value, const char* text, unsigned long, int flags, void* data) override {
        items.push_back({menu, value, text, flags, data});
        return int(items.size());
    }
    int beginSubMenu(int, const char* text, unsigned long, bool) override {
        subMenus.emplace_back(text);
        return 100 + int(subMenus.size());
    }
    std::vector<Item> items;
    std::vector<std::string> subMenus;
};

// What a control type declares.
struct ControlTables {
    std::vector<QV_PortDescriptor> ports;
    std::vector<QV_PortDescriptor> listenerPorts;
    std::vector<std::string> colours;
    std::vector<std::string> graphics;
    uint32_t flags = 0;
    bool wantsTimer = false;
    bool container = false;
    uint8_t layers = 0;
};

// A control type of tables given at construction.
class TableControl : public QV_ViewControl {
public:
    using Tables = ControlTables;

    TableControl(QV_ControlHost* host, const QV_Rect& bounds, Tables tables = {}) : QV_ViewControl(host, bounds) {
        // Like a control type's static tables, these outlive the control (the base still reads them while it goes).
        Kept& kept = *keptTables().emplace_back(std::make_unique<Kept>(Kept{std::move(tables), {}, {}}));
        kept.colourNames = names(kept.tables.colours);
        kept.graphicNames = names(kept.tables.graphics);
        const Tables& t = kept.tables;
        container_ = t.container;
        layerCount_ = t.layers;
        initControl(t.flags, int(t.ports.size()), t.ports.data(), int(t.listenerPorts.size()), t.listenerPorts.data(),
                    int(t.colours.size()), kept.colourNames.get(), int(t.graphics.size()), kept.graphicNames.get(),
                    t.wantsTimer);
    }
    ~TableControl() override { ++destroyed; }

    const char* getTypeName() const override { return "Table"; }
    void draw(QV_Context*) override { ++draws; }
    void listenerValueChanged(int index, void* value, QV_ListenerRecord*) override {
        heard.push_back({index, value ? *static_cast<float*>(value) : 0.0f});
    }
    int getAttributeNames(QV_View_Property* out) override {
        int count = 0;
        for (QV_View_Property& property : properties) out[count++] = property;
        return count;
    }

    std::vector<QV_View_Property> properties;
    std::vector<std::pair<int, float>> heard;
    int draws = 0;
    static inline int destroyed = 0;

private:
    struct Kept {
        Tables tables;
        std::unique_ptr<SlotName[]> colourNames;
        std::unique_ptr<SlotName[]> graphicNames;
    };
    static std::vector<std::unique_ptr<Kept>>& keptTables() {
        static std::vector<std::unique_ptr<Kept>> kept;
        return kept;
    }
    static std::unique_ptr<SlotName[]> names(const std::vector<std::string>& list) {
        auto table = std::make_unique<SlotName[]>(list.size() + 1);
        for (size_t i = 0; i < list.size(); ++i) std::strncpy(table[i], list[i].c_str(), 31);
        return table;
    }
};

class CountingGraphic : public QV_Graphic {
public:
    explicit CountingGraphic(const std::string& name, float width = 10, float height = 10) {
        setName(name);
        setWidth(width);
        setHeight(height);
    }
    void addUser(QV_ViewControl*) override { ++users; }
    void paint(QV_Context*, const QV_Rect* rect, int, int, float, float, float) override { painted.push_back(*rect); }
    int users = 0;
    std::vector<QV_Rect> painted;
};

// Counts the messages of one type that reach the editor's object registry.
class MessageProbe : public QV_Object {
public:
    MessageProbe(QV_ObjectRegistry* host, uint32_t type) : QV_Object(nullptr), type_(type) {
        flags = QV_ControlMessage::kViewsMask;
        setRegistry(host);
    }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == type_) received.push_back({sender, argument});
        QV_Object::receiveMessage(sender, type, argument, data);
        (void)data;
    }
    std::vector<std::pair<QV_Object*, int32_t>> received;

private:
    uint32_t type_;
};

inline const int32_t kPlainStyles[] = {0, 1};
inline QV_PortDescriptor port(int32_t index, const char* name, const int32_t* types = kPlainStyles, int32_t count = 2) {
    QV_PortDescriptor descriptor;
    descriptor.index = index;
    std::strncpy(descriptor.name, name, 31);
    descriptor.numTypes = count;
    descriptor.types = types;
    return descriptor;
}

// An editor with a view interface and a visible root control of 400 x 300 that leaves edit mode, over a control host
// type that takes the view interface (the headless view manager in ControlFixtures.h, or a host without one).
template <typename ViewMan>
struct BasicEditor {
    FakeControlInterface engine;
    ViewMan host{&engine};
    QV_ViewControl* root = nullptr;

    BasicEditor() {
        root = new TableControl(&host, {0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
    }
    // Adds a visible control of those tables to the parent (default: the root), out of edit mode.
    TableControl* add(const QV_Rect& bounds, TableControl::Tables tables = {}, QV_ViewControl* parent = nullptr) {
        auto* control = new TableControl(&host, bounds, std::move(tables));
        control->setEditMode(false);
        (parent ? parent : root)->addControl(control, QV_ViewControl::kAllLayers, false);
        return control;
    }
    void leaveEditMode() { root->setEditMode(false); }
    void select(std::initializer_list<QV_ViewControl*> controls) {
        host.setEditRoot(root);
        for (QV_ViewControl* control : controls) host.selectControl(control, true);
    }
};

}  // namespace ControlFixtures
