#pragma once
// The least of a view manager that editor objects need before the real one exists: its object counter.
#include <string>

#include "tests/QV_View/Drawing/HeadlessViewMan.h"

class ViewManStandIn : public HeadlessViewMan {
public:
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override { return key; }
};
