/*
 * Drives a composite view through zooming, stepping between graphics, adjustment ports and pixel
 * sampling, and reads the results back from the view, the graphics and the wired controls. Values
 * cross numbered ports both ways: listenerValueChanged carries an edit into the selected graphic,
 * and selecting a graphic sends its range and value to the listener on the port. A listener is
 * therefore set before the selection whose values it should receive. A child graphic shows its
 * parent's adjustment plus its own, which the expected sums rely on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "QV_View/EditTools/QV_CompositeView.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/EditTools/LabGraphic.h"

namespace CompositeViewTests {

using ControlFixtures::TableControl;

namespace {
// A slider stand-in: keeps the range the view gives it and the value it is set to.
class RangeControl : public TableControl, public QV_ValueRangeTarget {
public:
    RangeControl(QV_ViewMan* host) : TableControl(host, {0, 0, 10, 10}, Tables{{{0, "Value", 0, nullptr}}, {}, {}, {}}) {}
    void setValueRange(float minimum, float maximum, float defaultValue, float step) override {
        range = {minimum, maximum, defaultValue, step};
    }
    void setParameterValue(int port, const void* value) override {
        shown = *static_cast<const float*>(value);
        (void)port;
    }
    // Minimum, maximum, default and step in that order; empty until a range has been given.
    std::vector<float> range;
    // Starts outside the hue range of 0 to 360, so a value that was never delivered cannot pass
    // for a real one.
    float shown = -999;
};

struct CompositeRig : MenuPicking::PickingEditor {
    CompositeRig() : PickingEditor({0, 0, 400, 300}) { view = make<QV_CompositeView>("CompositeView", {0, 0, 128, 128}); }
    // A listed graphic with a child that inherits its adjustments.
    std::pair<QV_CG_Graphic*, QV_CG_Graphic*> parentAndChild() {
        // Only the parent is handed to the host; the child hangs below it.
        QV_CG_Graphic* parent = labGraphic("parent");
        QV_CG_Graphic* child = labGraphic("child");
        parent->add(child);
        host.addGraphic(parent);
        return {parent, child};
    }
    QV_CompositeView* view = nullptr;
};
}  // namespace

TEST(CompositeView, WheelStepsZoomWithinTheLimitAndModifiersMakeThemFine) {
    CompositeRig rig;
    ASSERT_NE(rig.view, nullptr);
    for (int i = 0; i < 4; ++i) rig.view->mouseWheel({5, 5}, 0, 1, 0, 0);
    EXPECT_FLOAT_EQ(rig.view->getZoom(), 2.0f);
    EXPECT_EQ(rig.view->zoomText(), "200 %");
    rig.view->mouseWheel({5, 5}, 0, 50, 0, 0);
    EXPECT_EQ(rig.view->getZoomStep(), 10.0f);
    rig.view->doubleClick({5, 5}, 0);
    // When 8 and 1 are both set, the finer step of 8 wins.
    const struct {
        uint32_t modifiers;
        float step;
    } cases[] = {{1, 0.1f}, {4, 0.01f}, {8, 0.001f}, {8 | 1, 0.001f}};
    for (const auto& c : cases) {
        // The double click returns the zoom step to zero, so the value read is that of a single
        // notch. Without it the cases would add up: 0.1, then 0.11.
        rig.view->doubleClick({5, 5}, 0);
        rig.view->mouseWheel({5, 5}, 0, 1, c.modifiers, 0);
        EXPECT_FLOAT_EQ(rig.view->getZoomStep(), c.step) << c.modifiers;
    }
    rig.view->mouseWheel({5, 5}, 0, -1e6f, 0, 0);
    EXPECT_GT(rig.view->getZoom(), 0.0f) << "the zoom has a floor";
}

TEST(CompositeView, StepsThroughGraphicsByNameAndWrapsRound) {
    CompositeRig rig;
    QV_CG_Graphic* beta = labGraphic("beta");
    QV_CG_Graphic* alpha = labGraphic("Alpha");
    QV_CG_Graphic* gamma = labGraphic("gamma");
    // The list is deliberately out of name order. Stepping by position would go from gamma to
    // beta; by name it wraps to Alpha.
    const std::vector<QV_Graphic*> listed{beta, alpha, gamma};
    EXPECT_EQ(QV_CompositeView::steppedGraphic(listed, gamma, true), alpha);
    EXPECT_EQ(QV_CompositeView::steppedGraphic(listed, alpha, false), gamma);
    EXPECT_EQ(QV_CompositeView::steppedGraphic(listed, nullptr, true), alpha);
    EXPECT_EQ(QV_CompositeView::steppedGraphic({}, alpha, true), nullptr);

    for (QV_CG_Graphic* g : {beta, alpha, gamma}) rig.host.addGraphic(g);
    const float zero = 0.0f, one = 1.0f;
    rig.view->listenerValueChanged(QV_CompositeView::kNextGraphic, const_cast<float*>(&zero), nullptr);
    EXPECT_EQ(rig.view->getShownGraphic(), nullptr) << "a button release does nothing";
    rig.view->listenerValueChanged(QV_CompositeView::kNextGraphic, const_cast<float*>(&one), nullptr);
    EXPECT_EQ(rig.view->getShownGraphic(), alpha);
    EXPECT_EQ(rig.host.getLastChosenGraphic(), alpha);
    // This key steps backwards: from Alpha, the first name, it wraps to gamma, where a forward
    // step would give beta.
    EXPECT_TRUE(rig.view->handleKeyEvent(28, 0));
    EXPECT_EQ(rig.view->getShownGraphic(), gamma);
}

TEST(CompositeView, AdjustmentsReachTheSlidersAndResetLeavesTheInheritedValues) {
    CompositeRig rig;
    auto [parent, child] = rig.parentAndChild();
    auto* hue = new RangeControl(&rig.host);
    rig.root->addControl(hue, QV_ViewControl::kAllLayers, false);
    // The record takes the port by address, and static storage keeps that address valid however
    // long the view holds the record.
    static const int32_t port = 0;
    rig.view->setListener(QV_CompositeView::kFirstAdjustmentPort + 3, new QV_ListenerRecord{&port, hue});

    rig.view->selectGraphic(parent);
    const float parentHue = 40.0f, ownHue = 20.0f;
    rig.view->listenerValueChanged(QV_CompositeView::kFirstAdjustmentPort + 3, const_cast<float*>(&parentHue), nullptr);
    rig.view->selectGraphic(child);
    EXPECT_EQ(hue->range, (std::vector<float>{0, 360, 0, 1}));
    EXPECT_EQ(hue->shown, 40.0f) << "inherited from the parent";
    // The edit sets the child's own part: 40 inherited + 20 own = 60.
    rig.view->listenerValueChanged(QV_CompositeView::kFirstAdjustmentPort + 3, const_cast<float*>(&ownHue), nullptr);
    EXPECT_EQ(child->getAdjustment(3), 60.0f);
    // Copying takes the sum of 60, not the own 20. The reset drops the own part, leaving 40, and
    // the paste stores 60 as the own part: 40 + 60 = 100.
    rig.view->copyAdjustments();
    rig.view->resetAdjustments();
    EXPECT_EQ(hue->shown, 40.0f);
    rig.view->pasteAdjustments();
    EXPECT_EQ(child->getAdjustment(3), 100.0f) << "the copied sum becomes the own value";
}

TEST(CompositeView, SamplingAveragesTheDiscAndIgnoresTransparentBlack) {
    SoftwareContext image;
    image.setSize(5, 5);
    uint8_t* pixels = image.getPixels();
    ASSERT_NE(pixels, nullptr);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // Rows are addressed by the row length, counted in pixels, which need not equal the width
        // of 5.
        uint8_t* p = pixels + (size_t(y) * size_t(image.getPixelRowLength()) + size_t(x)) * 4;
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    EXPECT_EQ(QV_CompositeView::sampleHex(image, 2, 2, 3), "") << "transparent black shows no text";
    put(2, 2, 255, 0, 0, 255);
    EXPECT_EQ(QV_CompositeView::sampleHex(image, 2, 2, 1), "FF0000FF");
    // r = 1: the pixel and its four direct neighbours, not the corners.
    for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) put(x, y, 255, 0, 0, 255);
    // A blue corner pixel: if the disc of size 3 took in corners, the mean would no longer be pure
    // red.
    put(1, 1, 0, 0, 255, 255);
    EXPECT_EQ(QV_CompositeView::sampleHex(image, 2, 2, 3), "FF0000FF");
    // A centre outside the 5 x 5 image gives an empty text.
    EXPECT_EQ(QV_CompositeView::sampleHex(image, 9, 9, 1), "");
}

TEST(CompositeView, ASliderOnAnAdjustmentPortTakesTheRangeAndEditsTheGraphic) {
    CompositeRig rig;
    auto [parent, child] = rig.parentAndChild();
    auto* slider = rig.make<QV_View_Slider>("Slider", {200, 10, 20, 100});
    ASSERT_NE(slider, nullptr);
    static const int32_t valuePort = QV_View_Slider::kValuePort;
    // This one record serves both directions: the view sets the slider's range and value, and the
    // slider's wheel steps come back to the selected graphic.
    rig.view->setListener(QV_CompositeView::kFirstAdjustmentPort, new QV_ListenerRecord{&valuePort, slider});

    rig.view->selectGraphic(parent);
    EXPECT_EQ(slider->min, -12.0f);
    EXPECT_EQ(slider->max, 12.0f);
    EXPECT_EQ(slider->defaultValue, 0.0f);
    // Wheel steps on the slider reach the graphic through the listener port, within the range it was given.
    for (int i = 0; i < 20; ++i) slider->mouseWheel({210, 50}, 0, 1, 0, 0);
    EXPECT_EQ(parent->getAdjustment(0), 12.0f);
    // The value was held at 12, not counted on to 20, so nine steps down give 12 - 9 = 3.
    for (int i = 0; i < 9; ++i) slider->mouseWheel({210, 50}, 0, -1, 0, 0);
    EXPECT_EQ(parent->getAdjustment(0), 3.0f);

    rig.view->selectGraphic(child);
    EXPECT_EQ(slider->value, 3.0f) << "the slider shows the inherited exposure";
    // Had the slider's update been written back as an edit, the child would read 3 inherited + 3
    // own = 6.
    EXPECT_EQ(child->getAdjustment(0), 3.0f) << "showing the inherited value does not make it the child's own";
}

}  // namespace CompositeViewTests
