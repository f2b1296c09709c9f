// "Paste Curve" into a selection of steps in the Linux editor: curve text that another program put on the clipboard
// is read when the context menu opens (a right click through the editor view), offered as "Paste Curve", and its
// samples are spread over the selected steps to the nearest sample (number lists round down instead), reaching
// the engine's step block.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "Platform/AppKit/OffscreenWindow.h"
#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/PopupMenu.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

namespace StepCurvePasteTests {

using namespace StepFixtures;
namespace AK = Platform::AppKit;

namespace {

// The step engine under the Linux view manager of an offscreen window, with a root control over the window.
struct LinuxStepEditor {
    using Clock = Platform::CoreFoundation::RunLoop::Clock;
    Clock::time_point now{};
    Platform::CoreFoundation::RunLoop loop{[this] { return now; }};
    StepEngine engine;
    QV_LinuxView view{std::make_unique<AK::OffscreenWindow>(Platform::CoreGraphics::Size{400, 300}, 1.0)};
    QV_Linux_ViewMan* host = nullptr;
    QV_View_GenericStep* steps = nullptr;

    LinuxStepEditor() {
        host = new QV_Linux_ViewMan(&engine, 0, &view, view.getWindow(), &loop);
        view.setViewMan(host, true);
        auto* root = new ViewInterfaceFixture::PortControl(host, "root", {0, 0, 400, 300});
        host->addControlToTree(root, nullptr);
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        steps = new QV_View_GenericStep(host, {10, 10, 170, 110});
        root->addControl(steps, QV_ViewControl::kAllLayers, false);
        steps->setEditMode(false);
        steps->connectParameterPort(QV_View_GenericStep::kStepsPort, engine.getParameterInfo(kSteps, false));
        SoftwareContext context;
        StepEditor::paint(*steps, context);
    }
    // Text another program copied: the process's pasteboard holds it as plain text.
    static void copiedElsewhere(const std::string& text) {
        auto item = std::make_shared<AK::PasteboardItem>();
        item->setString("text/plain;charset=utf-8", text);
        AK::Pasteboard::general().clearContents();
        AK::Pasteboard::general().writeObjects({item});
    }
    // A right click on the steps, the menu answered with the entry.
    void rightClickChoosing(const std::string& entry) {
        AK::headlessMenuChooser().clear();
        AK::headlessMenuChooser().queuePath(entry);
        AK::InputEvent press;
        press.kind = AK::EventKind::ButtonPress;
        press.button = 3;
        press.x = 60;
        press.y = 60;
        view.handleEvent(press);
        AK::InputEvent release = press;
        release.kind = AK::EventKind::ButtonRelease;
        view.handleEvent(release);
        EXPECT_EQ(AK::headlessMenuChooser().pendingAnswers(), 0u) << "no menu was shown";
        AK::headlessMenuChooser().clear();
    }
};

}  // namespace

TEST(StepCurvePaste, ACurveFromAnotherProgramIsSpreadOverTheSelectedStepsToTheNearestSample) {
    LinuxStepEditor editor;
    QV_View_GenericStep& c = *editor.steps;
    c.numSteps = 8;
    std::fill(std::begin(c.stepValues), std::end(c.stepValues), 0.0f);
    // A straight rise from 0 to 1: sampled at the 8 steps it gives -1, -5/7, ..., 1.
    UnoSpline::Array line;
    line.count = 2;
    line.Points[0].XY = {0.0f, 0.0f};
    line.Points[1].XY = {1.0f, 1.0f};
    LinuxStepEditor::copiedElsewhere("// vost Bezier Curve\n// Version 1.0\n" + UnoSpline::curveToText(line, false, 0));
    // Four selected steps over 8 samples: positions 0, 8/3, 16/3 and 8 take samples 0, 3, 5 and 7.
    for (int s : {0, 3, 5, 6}) c.selected[s] = 1;
    c.selectionActive = true;
    editor.rightClickChoosing("Paste Curve");
    const auto sample = [](int k) { return 2.0f * float(k) / 7.0f - 1.0f; };
    const std::vector<float> expected = {sample(0), 0, 0, sample(3), 0, sample(5), sample(7), 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(c.stepValues[i], expected[size_t(i)], 1e-4) << "step " << i;
    // The engine has the steps.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(editor.engine.engineSteps()[i], expected[size_t(i)], 1e-4) << "step " << i;

    // The same selection with the numbers of a copy rounds down: 0, 2, 5 and 7.
    std::fill(std::begin(c.stepValues), std::end(c.stepValues), 0.0f);
    std::string numbers;
    for (int k = 0; k < 8; ++k) numbers += std::to_string(k * 10) + ",\n";
    LinuxStepEditor::copiedElsewhere(numbers);
    std::fill(std::begin(c.selected), std::end(c.selected), 0);
    for (int s : {0, 3, 5, 6}) c.selected[s] = 1;
    c.selectionActive = true;
    editor.rightClickChoosing("Paste To Selection");
    EXPECT_NEAR(c.stepValues[3], 0.2f, 1e-5);
    EXPECT_NEAR(c.stepValues[5], 0.5f, 1e-5);
}

}  // namespace StepCurvePasteTests
