#pragma once
// An editor without a window over an engine without parameters that holds the editor's preset lists: what the
// preset views' benchmarks draw in.
#include <memory>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace PresetBenchEditor {

class ListEngine : public QV_View_Interface {
public:
    QV_ParameterInfo* getParameterInfo(int32_t, bool) override { return nullptr; }
    int32_t getNumParameters() override { return 0; }
    void* getParameterValue(int32_t) override { return nullptr; }
    void view_setParameter(int, const void*) override {}
    void setStateInfo(const void*, int, const char*, int) override {}
    void addPresetList(std::unique_ptr<ModulePresetList> list) { modulePresetLists_.push_back(std::move(list)); }
};

class ListEditor : public QV_ViewMan {
public:
    explicit ListEditor(QV_View_Interface* engine) : QV_ViewMan(engine, 0, nullptr) {}
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return 0; }
};

}  // namespace PresetBenchEditor
