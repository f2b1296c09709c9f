#pragma once
// An engine and editor with a dial of the type made over them; the values a port sent, in order.
#include <memory>
#include <vector>

#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace DialFixture {

template <typename Dial>
struct Bench : KnobFixture::Bench {
    Dial& make(QV_Rect bounds = {0, 0, 64, 64}) {
        open();
        dial = std::make_unique<Dial>(viewMan.get(), bounds);
        dial->setVisible(true, QV_ViewControl::kAllLayers, false);
        return *dial;
    }
    void bind(int port, int id) { ASSERT_TRUE(dial->connectParameterPort(port, parameter(id))); }
    std::vector<float> sentTo(int id) const {
        std::vector<float> out;
        for (const auto& s : engine.sent)
            if (s.index == id) out.push_back(s.value);
        return out;
    }
    std::unique_ptr<Dial> dial;
};

}  // namespace DialFixture
