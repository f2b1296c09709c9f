#pragma once
// A control that keeps what the popup menus it owns hand it: the chosen record's value, 0 for a dismissal.
#include <cstdint>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

template <typename Control>
class MenuChoiceRecorder : public Control {
public:
    using Control::Control;
    bool performMenuCommand(vecT<float>, int, bool chosen, QV_MenuItemRecord* item) override {
        chosenValues.push_back(chosen && item ? item->id : 0);
        return true;
    }
    std::vector<int32_t> chosenValues;
};
