#pragma once
// The least of a view manager that editor objects need before the real one exists: its object counter.
#include <string>

#include "QV_View/QV_ViewMan.h"

class ViewManStandIn : public QV_ViewMan {
public:
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override { return key; }
    int runModalAlert(const AlertRequest&) override { return 0; }
};
