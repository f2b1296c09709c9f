#pragma once
// The product's editor as a user gets it: the harness on the product's skin (skin/) with the real engine, its
// standard output caught while it opens (the controls report binding faults there), and the walks the product
// editor's tests share over the control tree and the engine's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EditorHarness/Harness.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace ProductEditor {

// The lines that say a script asked for something that is not there or does not fit.
inline const std::vector<std::string>& faultLines() {
    static const std::vector<std::string> lines = {
        "trying to connect wrong parameter type!", "WOOOPS...", "ParamInfo == nullptr",
        "connectParameter wrong port", "connectParameter no target", "NO SUCH CONTROL TYPE",
        "CONSISTENCY ERROR", "Crazy Bounds", "Script doesn't exist", "Installation Issue",
        "NOT SAME VIEWMAN", "NULL -> ", "totally not found", "Installation Error", "does not exist"};
    return lines;
}

struct OpenedEditor {
    std::unique_ptr<EditorHarness::Harness> harness;
    std::string error;
    // The harness's log and what went to standard output while the editor opened and ticked.
    std::string output;
};

inline EditorHarness::HarnessOptions productOptions(const std::string& theme = {}, bool editMode = false,
                                                    const std::string& skinFolder = PINDRA3_PRODUCT_SKIN_DIR) {
    EditorHarness::HarnessOptions options;
    options.skinFolder = skinFolder;
    // The product's texts come from the tests' "en" until the skin has a locale of its own, as in the package.
    options.localeFolder = std::string(PINDRA3_TEST_SKIN_DIR) + "/Locale";
    options.theme = theme;
    options.editMode = editMode;
    options.width = 1200;
    options.height = 600;
    return options;
}

inline OpenedEditor openProductEditor(EditorHarness::HarnessOptions options) {
    OpenedEditor opened;
    opened.harness = std::make_unique<EditorHarness::Harness>(std::move(options));
    testing::internal::CaptureStdout();
    const bool open = opened.harness->open(opened.error);
    if (open) opened.harness->tick(3);
    std::fflush(stdout);
    opened.output = testing::internal::GetCapturedStdout() + opened.harness->log();
    if (!open) opened.harness.reset();
    return opened;
}

inline QV_ViewControl* rootOf(const EditorHarness::Harness& harness) {
    return harness.host() ? harness.host()->getRootViewControl() : nullptr;
}

inline QV_ViewControl* controlNamed(const EditorHarness::Harness& harness, const char* name) {
    QV_ViewControl* root = rootOf(harness);
    return root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
}

// Every control below the first, depth first, with its siblings.
inline void visitControls(QV_ViewControl* first, const std::function<void(QV_ViewControl&)>& visit) {
    for (QV_ViewControl* control = first; control; control = control->getNextControl()) {
        visit(*control);
        visitControls(control->getFirstChildControl(), visit);
    }
}

// "Module:Param" of a parameter record, by its module's record and its first short name.
inline std::string parameterKey(QV_AudioMan& engine, const QV_ParameterInfo& record) {
    const QV_ModuleInfo* module = engine.getModuleInfo(record.moduleID);
    return std::string(module ? module->shortName : "?") + ":" +
           std::string(record.shortName, strnlen(record.shortName, sizeof record.shortName));
}

// Every parameter some control of the tree is bound to.
inline std::set<std::string> boundParameters(const EditorHarness::Harness& harness) {
    std::set<std::string> bound;
    QV_ViewControl* root = rootOf(harness);
    if (!root || !harness.engine()) return bound;
    visitControls(root, [&](QV_ViewControl& control) {
        for (int port = 0; port < control.getNumPorts(); ++port)
            if (const QV_ParameterPort* record = control.getPort(port); record && record->parameter)
                bound.insert(parameterKey(*harness.engine(), *record->parameter));
    });
    return bound;
}

// The parameters a user changes: the value styles, neither hidden nor internal.
inline bool isUserValue(const QV_ParameterInfo& record) {
    using namespace QV_ParamStyle;
    const bool valueStyle =
        record.style == k_integer || record.style == k_float || record.style == k_xy || record.style == k_target;
    return valueStyle && (record.flags & (QV_ParamFlag::k_hidden | QV_ParamFlag::k_internal)) == 0;
}

// Every parameter of the engine by "Module:Param".
inline std::map<std::string, const QV_ParameterInfo*> engineParameters(QV_AudioMan& engine) {
    std::map<std::string, const QV_ParameterInfo*> all;
    const int32_t count = engine.getParameterCount(false);
    for (int32_t p = 0; p < count; ++p)
        if (const QV_ParameterInfo* record = engine.getParameterInfo(p, false))
            all.emplace(parameterKey(engine, *record), record);
    return all;
}

// Each expected control (any table of rows with `name`, `type` and `binding`: "Module:Param" of its first port, or
// null when it binds nothing to check) is there, of its type, bound as expected.
template <typename Row, size_t N>
void expectControlsOfTypeAndBinding(const EditorHarness::Harness& harness, const Row (&expected)[N]) {
    for (const Row& e : expected) {
        QV_ViewControl* control = controlNamed(harness, e.name);
        ASSERT_NE(control, nullptr) << e.name;
        EXPECT_STREQ(control->getTypeName(), e.type) << e.name;
        if (!e.binding) continue;
        const QV_ParameterPort* port = control->getNumPorts() > 0 ? control->getPort(0) : nullptr;
        ASSERT_TRUE(port && port->parameter) << e.name << " is bound to nothing";
        EXPECT_EQ(parameterKey(*harness.engine(), *port->parameter), e.binding) << e.name;
    }
}

// The picture of one whole paint: everything invalidated and painted just before it is taken, never a surface
// pieced together from repaints of parts made at different moments.
inline EditorHarness::Picture wholePicture(EditorHarness::Harness& harness) {
    if (QV_Linux_ViewMan* host = harness.host()) host->redrawAll();
    harness.display();
    return harness.picture();
}

// How many view-timer ticks it takes the harness's clock to move on by at least that many milliseconds.
inline int ticksSpanning(const EditorHarness::Harness& harness, double milliseconds) {
    const double interval = 1000.0 / double(harness.host()->getDisplayRefreshRate());
    return int(std::ceil(milliseconds / interval));
}

// A bitmap context that keeps every text it draws with the rectangle it is drawn in.
class PlacedTextRecorder : public QV_CG_Context {
public:
    struct Placed {
        std::string text;
        QV_Rect rect;
    };
    PlacedTextRecorder(int width, int height) : QV_CG_Context(width, height) {}
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        if (text && rect) texts.push_back({text, *rect});
        QV_CG_Context::drawText(text, rect, hAlign, vAlign);
    }
    // The texts drawn in rectangles whose centre lies in the area, in the order drawn.
    std::vector<std::string> textsWithin(const QV_Rect& area) const {
        std::vector<std::string> within;
        for (const Placed& placed : texts) {
            const float x = placed.rect.x + placed.rect.w / 2, y = placed.rect.y + placed.rect.h / 2;
            if (x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h) within.push_back(placed.text);
        }
        return within;
    }
    // The texts drawn in rectangles that start within the area's width and reach into its height (an info
    // display's lines are rectangles of its own height, moved up or down), in the order drawn.
    std::vector<std::string> textsStartingIn(const QV_Rect& area) const {
        std::vector<std::string> within;
        for (const Placed& placed : texts)
            if (placed.rect.x >= area.x && placed.rect.x < area.x + area.w && placed.rect.y < area.y + area.h &&
                area.y < placed.rect.y + placed.rect.h)
                within.push_back(placed.text);
        return within;
    }
    std::vector<Placed> texts;
};

// The first shown knob left of the edit mode's inspector (which covers the editor's right side), below the header.
inline QV_ViewControl* inspectedKnob(const EditorHarness::Harness& harness) {
    QV_ViewControl* knob = nullptr;
    visitControls(controlNamed(harness, "MainPane"), [&](QV_ViewControl& control) {
        const QV_Rect bounds = control.getBounds();
        if (!knob && std::string(control.getTypeName()) == "Knob" && control.isVisible(true) &&
            bounds.x + bounds.w < 860.0f && bounds.y > 60.0f)
            knob = &control;
    });
    return knob;
}

}  // namespace ProductEditor
