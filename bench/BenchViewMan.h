#pragma once
// A view manager without platform, engine or resources: what editor objects need to exist in a benchmark.
#include <string>

#include "QV_View/QV_ViewMan.h"

class BenchViewMan : public QV_ViewMan {
public:
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override { return key; }
    int runModalAlert(const AlertRequest&) override { return 0; }
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
};
