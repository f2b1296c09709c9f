#pragma once
// The knob tests' engine bench over the real view manager, for tests that ask what the view manager does with a
// knob (undo records, broadcasts, the editor's own menus).
#include <memory>

#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace KnobFixture {

// The bench over a view manager that records undo records and broadcasts.
struct Bench : EngineBench {
    void open() {
        publish();
        host = std::make_unique<ViewInterfaceFixture::RecordingViewMan>(&engine);
    }
    QV_ControlHost* editor() { return host.get(); }
    std::unique_ptr<ViewInterfaceFixture::RecordingViewMan> host;
};

}  // namespace KnobFixture
