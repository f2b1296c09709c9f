#pragma once
// A view manager that only hands out an engine double: what the preset-list benchmarks need of the editor.
#include <string>

#include "QV_View/QV_ViewMan.h"

template <typename Engine>
class EngineOnlyViewMan : public QV_ViewMan {
public:
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override { return key; }
    int runModalAlert(const AlertRequest&) override { return 0; }
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    QV_View_Interface* getViewInterface() override { return &engine; }
    Engine engine;
};
