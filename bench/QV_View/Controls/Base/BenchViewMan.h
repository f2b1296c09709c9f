#pragma once
// A view manager without platform, engine or resources: what editor objects need to exist in a benchmark.
#include <string>

#include "QV_View/ViewMan/QV_ViewMan.h"

class BenchViewMan : public QV_ViewMan {
public:
    BenchViewMan() = default;
    // A full editor (context, object host) over the interface; null: an editor without engine.
    explicit BenchViewMan(QV_View_Interface* viewInterface) : QV_ViewMan(viewInterface, 0, nullptr) {}
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override { return key; }
    int runModalAlert(const AlertRequest&) override { return 0; }
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
};
