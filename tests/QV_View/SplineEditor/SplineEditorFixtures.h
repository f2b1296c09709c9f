#pragma once
// A spline editor over a test engine: one curve module publishing its descriptor "CurveMD", eight curve
// positions, eight curves, the pre-listen curve and switch, and three guides; a controller that binds the codes
// a test gives it; and the editor over them.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ObjectLibrary/Modulators/QV_ModuleDescriptor.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace SplineEditorFixtures {

constexpr int kCurves = 8;

inline void copyField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(size, std::strlen(text)));
}

inline QV_ModuleDescriptor descriptor(const char* owner = "Osc", int32_t curveKind = 0, int32_t gridDefault = 8) {
    QV_ModuleDescriptor made;
    made.numCurves = kCurves;
    copyField(made.ownerName, 8, owner);
    copyField(made.preListenSwitch, 8, "Lstn");
    copyField(made.curveSetName, 8, owner);
    copyField(made.curveNamePattern, 32, "Crv%d");
    copyField(made.positionsName, 8, "CPos");
    copyField(made.preListenCurve, 8, "PreL");
    copyField(made.guideModuleName, 8, owner);
    copyField(made.guideNames[0], 8, "Gd1");
    copyField(made.guideNames[1], 8, "Gd2");
    copyField(made.guideNames[2], 8, "Gd3");
    made.smallestGrid = 2;
    made.largestGrid = 24;
    made.defaultGrid = gridDefault;
    made.curveKind = curveKind;
    return made;
}

// A curve of two points at the given heights.
inline UnoSpline::Array line(float from, float to) {
    UnoSpline::Array curve;
    curve.count = 2;
    curve.Points[0].XY = {0.0f, from};
    curve.Points[1].XY = {1.0f, to};
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[1].flags = UnoSpline::PointFlag::noOutHandle;
    return curve;
}

// The curve module as the engine publishes it; every value the editor sends is counted per parameter.
class CurveEngine : public ViewInterfaceFixture::TableInterface {
public:
    CurveEngine() {
        const int module = addModule({"Osc"}, "Oscillator");
        descriptorId = add(module, {"CurveMD"}, QV_ParamStyle::k_binary, 0, float(sizeof(QV_ModuleDescriptor))).ParamID;
        positionsId =
            add(module, {"CPos"}, QV_ParamStyle::k_binary, 0, float(kCurves * sizeof(QV_CurvePosition))).ParamID;
        for (int c = 0; c < kCurves; ++c) {
            char name[8];
            std::snprintf(name, sizeof name, "Crv%d", c + 1);
            curveIds.push_back(add(module, {name}, QV_ParamStyle::k_binary, 0, float(sizeof(UnoSpline::Array))).ParamID);
        }
        preListenId = add(module, {"PreL"}, QV_ParamStyle::k_binary, 0, float(sizeof(UnoSpline::Array))).ParamID;
        switchId = add(module, {"Lstn"}, QV_ParamStyle::k_float, 0, 1).ParamID;
        for (const char* name : {"Gd1", "Gd2", "Gd3"})
            guideIds.push_back(add(module, {name}, QV_ParamStyle::k_binary, 0, float(sizeof(UnoSpline::Array))).ParamID);
        bigPositionsId = add(module, {"BigPos"}, QV_ParamStyle::k_binary, 0, 100 * 8).ParamID;
        const int other = addModule({"Env"}, "Envelope");
        otherDescriptorId = add(other, {"CurveMD"}, QV_ParamStyle::k_binary, 0, float(sizeof(QV_ModuleDescriptor))).ParamID;
        publishModules();
        store(descriptorId, descriptor());
        store(otherDescriptorId, descriptor("Env", 1, 6));
        for (int c = 0; c < kCurves; ++c) store(curveIds[size_t(c)], line(0.1f * float(c), 1.0f));
        for (int id : guideIds) store(id, line(0.5f, 0.5f));
        store(preListenId, line(0.0f, 0.0f));
        setPositions({0, 100});
    }
    template <typename T>
    void store(int id, const T& value) {
        std::memcpy(texts[size_t(id)].data(), &value, sizeof value);
    }
    template <typename T>
    T stored(int id) const {
        T value;
        std::memcpy(&value, texts[size_t(id)].data(), sizeof value);
        return value;
    }
    // Positions of the records; each active, none flagged as the edit curve unless `edit` names one.
    void setPositions(std::vector<float> at, int edit = -1) {
        QV_CurvePosition records[kCurves] = {};
        for (size_t i = 0; i < at.size(); ++i)
            records[i] = {at[i], QV_CurvePosition::kActive | (int(i) == edit ? 0x2 : 0)};
        std::memcpy(texts[size_t(positionsId)].data(), records, sizeof records);
    }
    void view_setParameter(int index, const void* value) override {
        ++sends[index];
        TableInterface::view_setParameter(index, value);
    }
    int sent(int id) const {
        const auto found = sends.find(id);
        return found == sends.end() ? 0 : found->second;
    }
    // Every look-up by names, as "module:name" (the real engine logs each one that fails).
    QV_ParameterInfo* findParameter(const char* module, const char* name) override {
        lookUps.push_back(std::string(module ? module : "") + ":" + (name ? name : ""));
        return TableInterface::findParameter(module, name);
    }

    int descriptorId = 0, positionsId = 0, bigPositionsId = 0, preListenId = 0, switchId = 0, otherDescriptorId = 0;
    std::vector<int> curveIds, guideIds;
    std::map<int, int> sends;
    std::vector<std::string> lookUps;
};

// A controller that binds the codes it is told to, names a guide, offers a context menu and a shape list.
class TestController : public UNO_PassThrough_Controller {
public:
    bool performToolCode(int code, int value) override {
        performed.push_back(code);
        if (bound.count(code) && value != 0) modeCode = code;
        return code >= 128 || bound.count(code) != 0;
    }
    bool checkToolCode(int code, int) override { return unavailable.count(code) == 0; }
    int getGuideIndex() override { return guideIndex; }
    bool buildContextMenu(vecT<float>, std::vector<int>& codes, std::map<int, std::string>& labels) override {
        codes = menuCodes;
        labels = menuLabels;
        return !menuCodes.empty();
    }
    bool handleKey(int, uint32_t) override { return true; }
    void updatePaletteItems(std::vector<PaletteItem>& items) override {
        ++paletteUpdates;
        for (PaletteItem& item : items)
            if (hidden.count(int(item.id))) item.visible = false;
    }
    int getShapeCount() override { return int(shapes.size()); }
    UnoSpline::Array* getShape(int index) override { return &shapes[size_t(index)]; }
    bool shapesChanged() override { return changed; }
    void clearShapesChanged() override { changed = false; }

    std::set<int> bound;
    std::set<int> unavailable;
    std::set<int> hidden;
    int paletteUpdates = 0;
    std::vector<int> performed;
    std::vector<int> menuCodes;
    std::map<int, std::string> menuLabels;
    std::vector<UnoSpline::Array> shapes;
    bool changed = false;
    int guideIndex = -1;
};

// The editor over a view manager of the caller's choice (tests pick menus, benchmarks need none).
template <typename ViewMan>
struct BasicSplineEditor {
    explicit BasicSplineEditor(bool bind = true) : host(&engine) {
        root = new ViewInterfaceFixture::PortControl(&host, "root", {0, 0, 600, 400});
        host.setRootControl(root);
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        editor = new QV_UnorderedSplineEditor(&host, {0, 0, 256, 64});
        root->addControl(editor, QV_ViewControl::kAllLayers, false);
        editor->setVisible(true, QV_ViewControl::kAllLayers, false);
        editor->setEditMode(false);
        editor->setControllers(&edit, &shapes, &morph, &shapes);
        if (bind) bindModule();
    }
    ~BasicSplineEditor() {
        host.setRootControl(nullptr);
        delete root;
    }
    // What a script binds: the descriptor and the positions; the next tick binds the rest.
    void bindModule(int descriptorId = -1) {
        editor->QV_ViewControl::connectParameterPort(
            0, engine.getParameterInfo(descriptorId < 0 ? engine.descriptorId : descriptorId, false));
        editor->connectParameterPort(1, engine.getParameterInfo(engine.positionsId, false));
        editor->timer();
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) editor->timer();
    }
    // Positions as the engine delivers them.
    void deliverPositions(std::vector<float> at, int edit = -1) {
        engine.setPositions(std::move(at), edit);
        editor->setParameterValue(1, engine.getParameterValue(engine.positionsId));
        editor->timer();
    }

    CurveEngine engine;
    ViewMan host;
    ViewInterfaceFixture::PortControl* root = nullptr;
    QV_UnorderedSplineEditor* editor = nullptr;
    TestController edit, shapes, morph;
};

}  // namespace SplineEditorFixtures
