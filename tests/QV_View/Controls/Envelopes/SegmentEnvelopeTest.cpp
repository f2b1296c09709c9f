// The segment envelope editor: record exchange, shape buttons, geometry, editing by profile, wheel, clicks, keys,
// menus and the magnifier link, over a headless editor and an engine double.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Envelopes/SegmentFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SegmentFixtures {

namespace SegmentEnvelopeTests {

namespace {

// The middle of cell i of a main envelope at the origin, 256 x 64 (8 pixels per cell).
vecT<float> cellPoint(int cell, float y = 32.0f) { return {float(cell) * 8.0f + 4.0f, y}; }

// Keeps the bounding box of every fill and curve stroke with the name of the colour it was drawn in; a drawing
// call that the context carries out through another counts once.
class MarkingContext : public SoftwareContext {
public:
    struct Mark {
        std::string colour;
        QV_Rect box;
    };
    void setColour(QV_Colour* colour) override {
        SoftwareContext::setColour(colour);  // may set the colour by value, which clears the name
        current = colour ? colour->getName() : "";
    }
    // A colour given by value has no name.
    void setColour(uint32_t rgba) override {
        current.clear();
        SoftwareContext::setColour(rgba);
    }
    void setColour(float r, float g, float b, float a) override {
        current.clear();
        SoftwareContext::setColour(r, g, b, a);
    }
    void setColourAt(QV_Colour* gradient, float position, float alphaFactor) override {
        current.clear();
        SoftwareContext::setColourAt(gradient, position, alphaFactor);
    }
    void fillRect(const QV_Rect& rect) override {
        mark(rect, [&] { SoftwareContext::fillRect(rect); });
    }
    void fillPath(const vecT<float>* points, int count) override {
        QV_Rect box{points[0].x, points[0].y, 0.0f, 0.0f};
        for (int i = 1; i < count; ++i) box.unite({points[i].x, points[i].y, 0.0f, 0.0f});
        mark(box, [&] { SoftwareContext::fillPath(points, count); });
    }
    void strokeSplines(std::vector<SplineSegment>& array, bool closed, float width) override {
        QV_Rect box{array.front().start.x, array.front().start.y, 0.0f, 0.0f};
        for (const SplineSegment& piece : array) box.unite({piece.end.x, piece.end.y, 0.0f, 0.0f});
        mark(box, [&] { SoftwareContext::strokeSplines(array, closed, width); });
    }
    std::vector<Mark> in(const std::string& colour) const {
        std::vector<Mark> found;
        for (const Mark& mark : marks)
            if (mark.colour == colour) found.push_back(mark);
        return found;
    }
    std::string current;
    std::vector<Mark> marks;

private:
    template <class Draw>
    void mark(const QV_Rect& box, Draw draw) {
        if (!drawing_) marks.push_back({current, box});
        const bool outer = !drawing_;
        drawing_ = true;
        draw();
        if (outer) drawing_ = false;
    }
    bool drawing_ = false;
};

std::string propertiesOf(QV_ViewControl& control) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    control.outputProperties(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

}  // namespace

TEST(SegmentEnvelope, EngineRecordReplacesAllBytesAndABlockTooSmallIsRefused) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    auto buttons = editor.buttons(env, 3);
    env->selectedSegment = 8;

    QV_SegmentEnvelopeRecord incoming{};
    std::memset(&incoming, 0x5A, sizeof incoming);
    for (int i = 0; i < 32; ++i) {
        incoming.active[i] = 1;
        incoming.shape[i] = 2;
    }
    env->setParameterValue(0, &incoming);
    EXPECT_EQ(std::memcmp(&env->record, &incoming, sizeof incoming), 0);
    EXPECT_EQ(lit(buttons), (std::vector<float>{0, 0, 1}));

    // A block declared smaller than the record would be read past its end.
    QV_View_SegmentEnvelope* small = editor.envelope("small", {0, 100, 256, 64}, false);
    ASSERT_TRUE(small->connectParameterPort(0, editor.engine.getParameterInfo(kSmallBlock, false)));
    const QV_SegmentEnvelopeRecord before = small->record;
    LogCapture log;
    small->setParameterValue(0, &incoming);
    EXPECT_EQ(std::memcmp(&small->record, &before, sizeof before), 0);
    EXPECT_TRUE(log.contains("not a segment envelope"));
}

TEST(SegmentEnvelope, ShapeButtonsActAsARadioGroup) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    auto buttons = editor.buttons(env, 3);
    const float on = 1.0f, off = 0.0f;

    // No selection: all dark, and switching one on changes nothing.
    LogCapture log;
    env->listenerValueChanged(1, const_cast<float*>(&on), nullptr);
    EXPECT_TRUE(log.contains("QV_View_SegmentEnvelope::listenerValueChanged but selectedSegment is -1"));
    EXPECT_EQ(lit(buttons), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(env->record.shape[0], 0);
    EXPECT_EQ(editor.undoSteps(), 0u);

    env->selectedSegment = 4;
    env->listenerValueChanged(0, const_cast<float*>(&off), nullptr);  // the lit saw switched off lights again
    EXPECT_EQ(lit(buttons), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(editor.undoSteps(), 0u);

    editor.engine.sentTexts.clear();
    env->listenerValueChanged(2, const_cast<float*>(&on), nullptr);
    EXPECT_EQ(lit(buttons), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(env->record.shape[4], 2);
    EXPECT_EQ(editor.engine.engineRecord().shape[4], 2);
    EXPECT_EQ(editor.undoSteps(), 1u);
}

TEST(SegmentEnvelope, MagnifierMarginsToolEdgesAndHandleBands) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* main = editor.envelope("main");
    QV_View_SegmentEnvelope* mag = editor.envelope("mag", {0, 100, 256, 64});
    // q = 64, m = 40, c = 44: the shown group lies between margins of 40.
    const struct {
        int step;
        float x;
        int segment;
    } cases[] = {{0, 20, -1}, {0, 41, 0}, {28, 236, -1}, {28, 215, 28}, {12, 20, 8}, {12, 236, 16}};
    for (const auto& c : cases) {
        mag->setMagnifyStep(main, c.step);
        EXPECT_EQ(mag->segmentAt({c.x, 130}), c.segment) << c.step << " at " << c.x;
        EXPECT_FLOAT_EQ(mag->getSegmentRect(c.step).x, 40.0f) << c.step;
        EXPECT_FLOAT_EQ(mag->getSegmentRect(c.step).w, 176.0f) << c.step;
    }

    main->usageProfile = 2;
    main->applyUsageProfile();
    main->handleWidth = 8;
    main->record.maxLevel[8] = main->record.minLevel[8] = 0.5f;
    const QV_Rect r = main->getSegmentRect(8);  // x 64, w 32
    const QV_Rect tool = main->getToolRect(8, QV_View_SegmentEnvelope::PartCurveTool);
    EXPECT_FLOAT_EQ(tool.x, 75.0f);
    EXPECT_FLOAT_EQ(tool.y, 8.5f + 10.0f + 8.5f);
    const float top = main->handleTop(r, 0.5f);  // 27 for both handles
    const struct {
        vecT<float> point;
        int part;
    } hits[] = {{{tool.x, tool.y}, 5},      {{tool.x + tool.w, tool.y + tool.h}, 5}, {{r.x + 2, top - 4}, 1},
                {{r.x + 2, top - 4.5f}, 0}, {{r.x + r.w - 2, top + 10 + 4}, 2},      {{r.x + 2, 50}, 0}};
    for (const auto& h : hits) EXPECT_EQ(main->hitTest(h.point, 8), h.part) << h.point.x << "," << h.point.y;
}

TEST(SegmentEnvelope, HexagonClipShapesTheBackgroundAndClipsTheCurves) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    // Lit pixels of the left four columns, first with the background only, then with the curves only.
    auto leftEdge = [&](int slot) {
        for (int i = 0; i < 9; ++i) env->setColour(nullptr, i);
        env->setColour(editor.colour("c", 0xFFFFFFFF), slot);
        SoftwareContext context;
        paint(*env, context);
        int lit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 4; ++x) lit += context.pixel(x, y) != 0;
        return lit;
    };
    EXPECT_EQ(leftEdge(0), 4 * 64);  // no clip: the background fills the bounds
    EXPECT_GT(leftEdge(4), 0);       // and the first segment's fall at its left edge is drawn
    env->hexagonClip = 20.0f;
    EXPECT_EQ(leftEdge(0), 0);
    EXPECT_EQ(leftEdge(4), 0);

    // Tips beyond the sides: the sides cut the slanted edges at height sqrt(3) d.
    env->hexagonClip = 2.0f;
    std::vector<vecT<float>> outline;
    env->buildHexagonFill(outline);
    ASSERT_EQ(outline.size(), 8u);
    const float d = 256.0f * 0.02f;
    EXPECT_FLOAT_EQ(outline[0].x, d);
    EXPECT_NEAR(outline[2].y, 1.7320508f * d, 1e-4f);
    EXPECT_EQ(outline[2].x, 256.0f);
    EXPECT_NEAR(outline[7].y, 1.7320508f * d, 1e-4f);
    env->hexagonClip = 0.0f;
    env->buildHexagonFill(outline);
    EXPECT_TRUE(outline.empty());
}

TEST(SegmentEnvelope, HoverFollowsSegmentsAndPartsAsTheProfileShowsThem) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    env->handleWidth = 8;
    const QV_Rect tool = env->getToolRect(8, QV_View_SegmentEnvelope::PartRatchetTool);
    const struct {
        int profile;
        vecT<float> point;
        int segment, part;
    } cases[] = {{2, {tool.x + 1, tool.y + 1}, 8, 6},
                 {2, cellPoint(21, 60), 20, 0},
                 {0, {tool.x + 1, tool.y + 1}, 8, 0},
                 {3, {2, 2}, 0, 1},
                 {3, {60, 60}, 4, 2}};
    env->setColour(editor.colour("line", 0x4FC3F7FF), 4);
    env->setColour(editor.colour("lineSel", 0xFFB74DFF), 5);
    env->setColour(editor.colour("tool", 0x9E9E9EFF), 7);
    env->setColour(editor.colour("toolSel", 0xFFFFFFFF), 8);
    // What the hover shows: the hovered segment's handles and tools (or, where the profile shows neither, its
    // highlighted curve), the hovered part among them in the selected tool colour.
    auto hoverMarks = [&env] {
        MarkingContext context;
        paint(*env, context);
        std::vector<MarkingContext::Mark> shown = context.in("tool");
        for (const auto& colour : {"toolSel", "lineSel"})
            for (const MarkingContext::Mark& mark : context.in(colour)) shown.push_back(mark);
        return std::pair{shown, context.in("toolSel")};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "profile " << c.profile << " at " << c.point.x << "," << c.point.y);
        env->usageProfile = c.profile;
        EXPECT_TRUE(env->mouseEnter(c.point, 0));
        const auto [shown, chosen] = hoverMarks();
        const QV_Rect cell = env->getSegmentRect(c.segment);
        ASSERT_FALSE(shown.empty());
        for (const MarkingContext::Mark& mark : shown) {
            EXPECT_GE(mark.box.x, cell.x - 0.5f) << "drawn for segment " << c.segment;
            EXPECT_LE(mark.box.x + mark.box.w, cell.x + cell.w + 0.5f) << "drawn for segment " << c.segment;
        }
        ASSERT_EQ(chosen.size(), c.part == QV_View_SegmentEnvelope::PartNone ? 0u : 1u);
        if (c.part >= QV_View_SegmentEnvelope::PartShapeTool) {
            const QV_Rect tool = env->getToolRect(c.segment, c.part);
            EXPECT_EQ(chosen[0].box.x, tool.x);
            EXPECT_EQ(chosen[0].box.y, tool.y);
        } else if (c.part != QV_View_SegmentEnvelope::PartNone) {
            // The maximum handle sits at the segment's left edge, the minimum handle at its right.
            const bool left = chosen[0].box.x + chosen[0].box.w / 2.0f < cell.x + cell.w / 2.0f;
            EXPECT_EQ(left, c.part == QV_View_SegmentEnvelope::PartMaxHandle);
        }
        env->mouseLeave();
        EXPECT_TRUE(hoverMarks().first.empty()) << "nothing stays hovered";
    }
}

TEST(SegmentEnvelope, ProfilesDecideWhatPressesAndDragsChange) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* main = editor.envelope("main");
    main->usageProfile = 0;
    main->applyUsageProfile();
    EXPECT_FALSE(main->mouseDown(cellPoint(5), 0));  // selecting needs a magnifier

    QV_View_SegmentEnvelope* mag = editor.envelope("mag", {0, 100, 256, 64});
    main->magnifier = mag;
    ASSERT_TRUE(main->mouseDown(cellPoint(5), 0));
    EXPECT_EQ(main->selectedSegment, 4);
    EXPECT_EQ(mag->magnifyStep, 4);
    for (int cell : {9, 17, 30}) {
        main->mouseDrag(cellPoint(cell, 80), 0);  // drags select by x only
        EXPECT_EQ(main->selectedSegment, cell / 4 * 4);
        EXPECT_EQ(mag->magnifyStep, cell / 4 * 4);
        EXPECT_EQ(mag->Envelope, &main->record);
    }

    // Profile 1: the maximum handle of segment 0 dragged down and sideways paints the maxima it passes.
    main->usageProfile = 1;
    main->applyUsageProfile();
    ASSERT_TRUE(main->mouseDown({2, 3}, 0));
    for (float x : {20.0f, 44.0f}) main->mouseDrag({x, 3 + 32}, 0);
    main->mouseUp({70, 3 + 32}, 0);
    for (int segment : {0, 4, 8}) EXPECT_FLOAT_EQ(main->record.maxLevel[segment], 0.5f) << segment;
    EXPECT_FLOAT_EQ(main->record.maxLevel[12], 1.0f);
    EXPECT_FLOAT_EQ(editor.engine.engineRecord().maxLevel[8], 0.5f);
    const QV_InfoDisplayRecord* hint = editor.host.getInfoDisplayRecord(0);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getLabel(), "Max");
    EXPECT_EQ(hint->getValueText(), "50.00");  // the framework's "%f"
}

TEST(SegmentEnvelope, LevelStepsCurveDirectionAndRatchetLimits) {
    // Quantisation by height: 100 steps below 200 pixels, 200 below 400.
    for (const auto& [height, moved, level] :
         {std::tuple{64.0f, 1.0f, 0.98f}, std::tuple{250.0f, 1.0f, 0.995f}, std::tuple{64.0f, 0.3f, 1.0f}}) {
        SegmentEditor editor;
        QV_View_SegmentEnvelope* env = editor.envelope("main", {0, 0, 256, height});
        env->usageProfile = 3;
        env->applyUsageProfile();
        const float top = env->handleTop(env->getSegmentRect(0), 1.0f);
        ASSERT_TRUE(env->mouseDown({2, top + 2}, 0));
        env->mouseDrag({2, top + 2 + moved}, 0);
        EXPECT_NEAR(env->record.maxLevel[0], level, 1e-6f) << height << " " << moved;
    }

    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    env->usageProfile = 3;  // bodies bend the curve, context drags the ratchet
    env->applyUsageProfile();
    for (bool inverted : {false, true}) {
        env->record.curve[16] = 0.0f;
        env->record.minLevel[16] = inverted ? 1.0f : 0.0f;
        env->record.maxLevel[16] = inverted ? 0.0f : 1.0f;
        ASSERT_TRUE(env->mouseDown(cellPoint(17), 0));
        env->mouseUp({cellPoint(17).x, 32 - 16}, 0);  // up by a quarter of the height
        EXPECT_FLOAT_EQ(env->record.curve[16], inverted ? -0.25f : 0.25f) << inverted;
    }
    for (const auto& [dy, expected] : {std::pair{-1000.0f, 4.0f}, std::pair{1000.0f, 1.0f}}) {
        ASSERT_TRUE(env->mouseDown(cellPoint(17), QV_Keys::kControl));
        env->mouseUp({cellPoint(17).x, 32 + dy}, 0);
        EXPECT_FLOAT_EQ(env->record.ratchet[16], expected);
    }
    // The shape tool starts at the current shape and rises by one per 20 pixels.
    env->usageProfile = 2;
    env->applyUsageProfile();
    env->handleWidth = 8;  // the handles leave the tools free in a 32 pixel segment
    env->record.shape[16] = 1;
    const QV_Rect shapeTool = env->getToolRect(16, QV_View_SegmentEnvelope::PartShapeTool);
    ASSERT_TRUE(env->mouseDown({shapeTool.x + 1, shapeTool.y + 1}, 0));
    env->mouseDrag({shapeTool.x + 1, shapeTool.y + 1 - 5}, 0);
    EXPECT_EQ(env->record.shape[16], 1);
    env->mouseDrag({shapeTool.x + 1, shapeTool.y + 1 - 12}, 0);
    EXPECT_EQ(env->record.shape[16], 2);
    env->mouseDrag({shapeTool.x + 1, shapeTool.y + 1 + 25}, 0);
    EXPECT_EQ(env->record.shape[16], 0);
    EXPECT_EQ(editor.undoSteps(), 0u);  // drags record no undo of their own
}

TEST(SegmentEnvelope, WheelRunsDoubleClicksAndKeys) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    env->usageProfile = 3;
    env->applyUsageProfile();
    const vecT<float> over = cellPoint(9);
    // Through the editor, which keeps the wheel's point and the run's undo flag.
    auto wheel = [&](float delta, uint32_t modifiers) {
        vecT<float> point = over;
        editor.host.handleMouseWheel(&point, modifiers, 0, delta, 0);
    };
    for (const auto& [delta, shapes] :
         {std::pair{1.0f, std::vector<int>{1, 2, 0}}, std::pair{-1.0f, std::vector<int>{2, 1, 0}}})
        for (int expected : shapes) {
            wheel(delta, 0);
            EXPECT_EQ(env->record.shape[8], expected) << delta;
        }
    EXPECT_EQ(editor.undoSteps(), 1u);

    env->usageProfile = 4;
    env->applyUsageProfile();
    const struct {
        float delta;
        uint32_t modifiers;
        float ratchet;
    } ratchets[] = {{1, QV_Keys::kShift, 1.01f}, {-1, 0, 1.0f}, {1, 0, 1.1f}};
    for (const auto& c : ratchets) {
        wheel(c.delta, c.modifiers);
        EXPECT_NEAR(env->record.ratchet[8], c.ratchet, 1e-6f);
    }
    env->record.ratchet[8] = 3.95f;
    wheel(1, 0);
    EXPECT_FLOAT_EQ(env->record.ratchet[8], 4.0f);

    // Double clicks: the main envelope swaps the levels, a magnifier straightens its shown segment.
    const size_t steps = editor.undoSteps();
    env->doubleClick(cellPoint(9), 0);
    EXPECT_EQ(env->record.minLevel[8], 1.0f);
    EXPECT_EQ(env->record.maxLevel[8], 0.0f);
    QV_View_SegmentEnvelope* mag = editor.envelope("mag", {0, 100, 256, 64});
    env->magnifier = mag;
    mag->setMagnifyStep(env, 8);
    mag->doubleClick({128, 130}, 0);
    EXPECT_EQ(env->record.curve[8], 0.0f);
    EXPECT_EQ(editor.undoSteps(), steps + 2);
    mag->doubleClick({10, 130}, 0);  // a click on the neighbour only moves the magnifier
    EXPECT_EQ(mag->magnifyStep, 4);
    EXPECT_EQ(env->selectedSegment, 4);
    EXPECT_EQ(editor.undoSteps(), steps + 2);

    // Option-arrows walk the active cells; with no selection Right takes the first segment.
    env->selectedSegment = -1;
    env->record.active[5] = 1;
    const struct {
        int key;
        int selected;
    } keys[] = {{29, 0}, {29, 4}, {29, 5}, {28, 4}, {28, 0}, {28, 0}};
    for (const auto& k : keys) {
        EXPECT_TRUE(env->handleKeyEvent(k.key, QV_Keys::kOption));
        EXPECT_EQ(env->selectedSegment, k.selected);
        EXPECT_EQ(mag->magnifyStep, k.selected);
    }
    // A run of edit keys records one step.
    editor.host.steps.clear();
    editor.host.setUndoStepOpen(false);
    for (int key : {8, 13, int('+'), int('-')}) EXPECT_TRUE(env->handleKeyEvent(key, 0));
    EXPECT_EQ(editor.undoSteps(), 1u);
}

TEST(SegmentEnvelope, ShapeMenuAndMagnifiedViewMenu) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* main = editor.envelope("main");
    QV_View_SegmentEnvelope* other = editor.envelope("other", {0, 100, 256, 64});
    QV_View_SegmentEnvelope* gone = editor.envelope("gone", {0, 200, 256, 64});
    gone->setEditFlags(gone->getEditFlags() | QV_ViewControl::kEditDisposed);
    main->usageProfile = 4;
    main->applyUsageProfile();
    main->record.shape[8] = 1;
    editor.host.menus.items.clear();
    main->mouseDown(cellPoint(9), QV_Keys::kControl);
    ASSERT_EQ(editor.host.menus.items.size(), 3u);
    const int expectedFlags[] = {0x20000, 0x60000, 0x20000};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(editor.host.menus.items[size_t(k)].value, ((k + 1) << 16) | 5);
        EXPECT_EQ(editor.host.menus.items[size_t(k)].flags, expectedFlags[k]);
    }
    QV_MenuItemRecord triangle{"Triangle", 0, 0x30005, nullptr};
    EXPECT_TRUE(main->performMenuCommand({}, 0, true, &triangle));
    EXPECT_EQ(main->record.shape[8], 2);
    QV_MenuItemRecord unknown{"?", 0, 0x50005, nullptr};
    EXPECT_TRUE(main->performMenuCommand({}, 0, true, &unknown));
    EXPECT_EQ(main->record.shape[8], 2);
    EXPECT_EQ(editor.undoSteps(), 0u);

    for (QV_View_SegmentEnvelope* current : {static_cast<QV_View_SegmentEnvelope*>(nullptr), other}) {
        main->magnifier = current;
        editor.host.menus.items.clear();
        editor.host.menus.subMenus.clear();
        main->performEditMenu({5, 5}, false);
        ASSERT_FALSE(editor.host.menus.subMenus.empty());
        EXPECT_EQ(editor.host.menus.subMenus.back(), "Magnified View");
        std::vector<std::string> listed;
        for (const auto& item : editor.host.menus.items)
            if (item.value == 16) {
                listed.push_back(item.text);
                EXPECT_EQ(item.flags, item.data == current ? 0x60000 : 0);
            }
        EXPECT_EQ(listed, std::vector<std::string>{"other"});
    }
    main->magnifier = nullptr;
    QV_MenuItemRecord chosen{"other", 0, 16, other};
    EXPECT_TRUE(main->performMenuCommand({}, QV_ViewControl::kEditMenuKind, true, &chosen));
    EXPECT_EQ(main->magnifier, other);
    // A magnifier offers no magnifier of its own.
    other->setMagnifyStep(main, 0);
    editor.host.menus.subMenus.clear();
    other->performEditMenu({5, 5}, false);
    for (const std::string& sub : editor.host.menus.subMenus) EXPECT_NE(sub, "Magnified View");
}

TEST(SegmentEnvelope, MagnifierLinkRoundTripsAndEndsWithEitherControl) {
    for (bool destroySource : {false, true}) {
        SegmentEditor editor;
        QV_View_SegmentEnvelope* main = editor.envelope("main");
        QV_View_SegmentEnvelope* mag = editor.envelope("mag", {0, 100, 256, 64});
        main->setProperty("magnifier", 0, "mag");
        ASSERT_EQ(main->magnifier, mag);
        EXPECT_EQ(mag->magnifySource, main);
        const std::string line = "\nPROPERTY control='main' name='magnifier' id='0' value='mag'";
        EXPECT_NE(propertiesOf(*main).find(line), std::string::npos);
        main->magnifier = nullptr;
        main->setProperty("magnifier", 0, "root");  // found, but no segment envelope
        EXPECT_EQ(main->magnifier, nullptr);
        main->setProperty("magnifier", 0, "mag");
        EXPECT_EQ(main->magnifier, mag);

        // The magnifier draws without a segment: it selects the first.
        LogCapture log;
        SoftwareContext context;
        paint(*mag, context);
        EXPECT_TRUE(log.contains("magnifier opened and drawing without selection"));
        EXPECT_EQ(main->selectedSegment, 0);
        EXPECT_EQ(mag->magnifyStep, 0);

        if (destroySource) {
            main->record.maxLevel[0] = 0.25f;
            QV_Tree::unlink(main);
            delete main;
            EXPECT_EQ(mag->magnifySource, nullptr);
            EXPECT_EQ(mag->Envelope, &mag->record);
            EXPECT_EQ(mag->magnifyStep, -1);
            SoftwareContext after;
            paint(*mag, after);
            EXPECT_EQ(mag->record.maxLevel[0], 1.0f);
        } else {
            QV_Tree::unlink(mag);
            delete mag;
            EXPECT_EQ(main->magnifier, nullptr);
            EXPECT_FALSE(main->mouseDown({66, 45}, 0));  // selecting needs the magnifier
        }
    }
}

TEST(SegmentEnvelope, InactiveSegmentsFromTheEngineAreNoSegments) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    QV_View_SegmentEnvelope* mag = editor.envelope("mag", {0, 100, 256, 64});
    env->magnifier = mag;
    QV_SegmentEnvelopeRecord silent{};
    silent.setInitialValues();
    for (int& a : silent.active) a = 0;
    LogCapture log;
    // The pointer rests on segment 0 when the engine turns every segment off.
    env->mouseHover(cellPoint(0), 0);
    env->setParameterValue(0, &silent);
    mag->setMagnifyStep(env, 0);
    SoftwareContext context;
    paint(*env, context);
    paint(*mag, context);
    EXPECT_EQ(env->segmentAt(cellPoint(3)), -1);
    EXPECT_EQ(env->hitTest(cellPoint(0, 2), 0), 0);
    EXPECT_FALSE(env->mouseDown(cellPoint(3), 0));
    env->doubleClick(cellPoint(3), 0);
    EXPECT_FALSE(env->handleKeyEvent(29, QV_Keys::kOption) && env->selectedSegment >= 0);
    EXPECT_EQ(std::memcmp(&env->record, &silent, sizeof silent), 0);
    EXPECT_EQ(editor.undoSteps(), 0u);
    EXPECT_LE(log.count("!Envelope->segmentActive"), 1u);
}

TEST(SegmentEnvelope, ScriptCreatesBothTypesWithTheirAttributes) {
    SegmentEditor editor;
    editor.host.registerControlTypes();
    for (const char* type : {"SegmentEnvelope", "SegmentSelector"}) {
        QV_ControlTypeInfo* info = QV_ControlTypeRecords::find(type);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->create, nullptr) << type;
        std::unique_ptr<QV_ViewControl> made(
            info->create(&editor.host, {0, 0, info->defaultWidth, info->defaultHeight}));
        EXPECT_STREQ(made->getTypeName(), type);
        EXPECT_EQ(std::string(made->getName()).rfind(std::string(type) + " ", 0), 0u) << made->getName();
    }
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    env->setProperty("usage profile", 0, "mouse+menu");
    env->setProperty("hexagonClip", 0, "12.5");
    EXPECT_EQ(env->usageProfile, 4);
    EXPECT_FLOAT_EQ(env->hexagonClip, 12.5f);
    const std::string written = propertiesOf(*env);
    EXPECT_NE(written.find("name='usage profile' id='0' value='mouse+menu'"), std::string::npos);
    EXPECT_EQ(written.find("tool size"), std::string::npos);  // a new control's 10 is the declared default
    // Every profile leaves painting of tool drags off; an unknown profile leaves the flags.
    env->toolDragPaints = true;
    env->usageProfile = 9;
    env->applyUsageProfile();
    EXPECT_TRUE(env->toolDragPaints);
    env->usageProfile = 2;
    env->applyUsageProfile();
    EXPECT_FALSE(env->toolDragPaints);
}

}  // namespace SegmentEnvelopeTests

}  // namespace SegmentFixtures
