#pragma once
// An editor for the on/off button's tests: menus picked by text, the editor commands a button runs recorded, and
// buttons made by their type name with a parameter on a port when asked.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace ButtonFixtures {

class CommandViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    void dispatchCommand(uint32_t code, const char* text) override { commands.push_back({code, text ? text : "(null)"}); }
    std::vector<std::pair<uint32_t, std::string>> commands;
};

struct ButtonEditor : TextControlFixtures::BasicTextEditor<MenuPicking::StateEngine, CommandViewMan> {
    ButtonEditor() : BasicTextEditor({0, 0, 400, 300}) {}
    QV_View_Button* button(const char* name, float x = 10, float y = 10) {
        QV_View_Button* made = make<QV_View_Button>("Button On-Off", {x, y, 26, 12});
        if (made) made->setName(name);
        return made;
    }
    // A parameter of the range on the port (id = its key in the engine).
    QV_ParameterInfo* bind(QV_View_Button* button, int port, int32_t id, float minimum, float maximum,
                           int32_t style = 1) {
        QV_ParameterInfo* parameter = engine.add("OSC1", ControlFixtures::parameter(id, ("P" + std::to_string(id)).c_str(),
                                                                                    "Param", style, minimum, maximum));
        button->connectParameterPort(port, parameter);
        return parameter;
    }
    std::vector<float> sentTo(int32_t id) const {
        std::vector<float> out;
        for (const auto& [index, value] : engine.sent)
            if (index == id) out.push_back(value);
        return out;
    }
};

}  // namespace ButtonFixtures
