// Golden images of the spline editor drawn by its own curve edit controller, 400 x 200, scale 1 and 2: the default
// saw with a hovered segment, selected points with handles, an envelope with its loop band and loop points, a
// dense grid, the help box at the top and at the bottom, and a guide in the shadow style.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

namespace SplineEditorFixtures {

namespace {

// A loop-handle picture: a filled box with a darker rim; it remembers where it was painted last.
class LoopHandleImage : public QV_Graphic {
public:
    explicit LoopHandleImage(uint32_t rgba) : fill(nullptr, "handle", rgba), rim(nullptr, "rim", 0x000000C0) {}
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        paintedAt = *rect;
        context->setColour(&fill);
        context->fillRect(*rect);
        context->setColour(&rim);
        context->strokeRect(*rect, 1.0f);
    }
    QV_Colour fill;
    QV_Colour rim;
    QV_Rect paintedAt{};
};

struct SlotColour {
    const char* slot;
    uint32_t rgba;
};

constexpr SlotColour kEditorColours[] = {
    {"Background", 0x1C2230FF}, {"Grid", 0x3A4458FF},        {"GridThick", 0x5A6680FF}, {"GridLabel", 0x8A96B0FF},
    {"Line", 0x4FC3F7FF},       {"LineSelect", 0xFFA726FF},  {"LineHilite", 0xFFFFFFFF}, {"LineShadow", 0x6A7488FF},
    {"Dot", 0x4FC3F7FF},        {"DotSelect", 0xFFA726FF},   {"Knots", 0xFFFFFFA0},     {"GuideCurve1", 0xAED581FF},
    {"RegionBack", 0x3A4458FF}, {"RegionSelect", 0x7986CBFF}, {"RegionLine", 0x7986CB80}, {"MorphVectors", 0x000000A0},
    {"GridBand", 0x151A24FF}};

UnoSpline::Array goldenCurveOf(std::initializer_list<vecT<float>> points) {
    UnoSpline::Array curve;
    curve.count = int(points.size());
    int i = 0;
    for (vecT<float> p : points) curve.Points[i++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    return curve;
}

// A 400 x 200 editor with its own controllers over the test editor's view manager.
struct GoldenEditor {
    GoldenEditor() : scene(false) {
        editor = new QV_UnorderedSplineEditor(&scene.host, {0, 0, 400, 200});
        scene.root->addControl(editor, QV_ViewControl::kAllLayers, false);
        editor->setVisible(true, QV_ViewControl::kAllLayers, false);
        editor->setEditMode(false);
        for (const SlotColour& c : kEditorColours) {
            colours.push_back(std::make_unique<QV_Colour>(nullptr, c.slot, c.rgba));
            editor->setColourByName(colours.back().get(), c.slot);
        }
        firstDraw();
    }
    void firstDraw() {
        SoftwareContext context;
        editor->draw(&context);
    }
    void expectGolden(const char* name) {
        expectPaintedGolden("controls", name, editor->getBounds(), [this](QV_Context* c) { editor->draw(c); });
    }
    SplineEditor scene;
    QV_UnorderedSplineEditor* editor = nullptr;
    std::vector<std::unique_ptr<QV_Colour>> colours;
};

// An envelope: open, rising to a peak, a sustain loop between points 2 and 4.
UnoSpline::Array goldenEnvelope(float width) {
    UnoSpline::Array curve = goldenCurveOf({{0, 0}, {0.15f * width, 1}, {0.35f * width, 0.7f}, {0.6f * width, 0.55f},
                                      {0.8f * width, 0.5f}, {width, 0}});
    curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    curve.Points[2].flags |= UnoSpline::PointFlag::loopStart;
    curve.Points[4].flags |= UnoSpline::PointFlag::loopEnd;
    curve.loopStart = curve.Points[2].XY.x;
    curve.loopEnd = curve.Points[4].XY.x;
    return curve;
}

}  // namespace

TEST(SplineEditorDrawingGolden, DefaultSawWithGridAndHoveredSegment) {
    GoldenEditor g;
    g.editor->mouseHover({200, 100}, 0);  // the middle of the falling segment
    g.expectGolden("spline-editor-saw-hover");
}

TEST(SplineEditorDrawingGolden, SelectedPointsShowTheirHandles) {
    GoldenEditor g;
    g.editor->editCurve = goldenCurveOf({{0, 0.2f}, {0.2f, 0.8f}, {0.45f, 0.3f}, {0.7f, 0.9f}, {1, 0.4f}});
    g.editor->editCurve.Points[1].OV = {0.6f, 0.1f};
    g.editor->editCurve.Points[2].IV = {0.3f, 0.8f};
    for (int i : {1, 2, 3}) g.editor->editCurve.Points[i].flags |= UnoSpline::PointFlag::selected;
    g.editor->handleToolCode(ToolCode::Handles, 1);
    g.expectGolden("spline-editor-selected-handles");
}

TEST(SplineEditorDrawingGolden, EnvelopeWithLoopBandHotStartAndLoopPoints) {
    GoldenEditor g;
    LoopHandleImage start(0xFFB74DFF), end(0x9FA8DAFF);
    g.editor->setGraphic(&start, 3);
    g.editor->setGraphic(&end, 4);
    g.editor->setProperty("Top Inset", 0, "26");
    g.editor->editCurve = goldenEnvelope(2.0f);
    g.editor->editCurve.Points[0].flags |= UnoSpline::PointFlag::loopStart | UnoSpline::PointFlag::loopEnd;
    g.firstDraw();  // the controller's styles take changed metrics and images one draw later
    g.firstDraw();
    // A press held on the loop start's handle: the start is being dragged.
    const QV_Rect handle = start.paintedAt;
    ASSERT_GT(handle.w, 0.0f);
    ASSERT_TRUE(g.editor->mouseDown({handle.x + handle.w / 2.0f, handle.y + handle.h / 2.0f}, 0));
    g.expectGolden("spline-editor-envelope-loop");
    g.editor->setGraphic(nullptr, 3);
    g.editor->setGraphic(nullptr, 4);
}

TEST(SplineEditorDrawingGolden, DenseGridShowsItsBarLines) {
    GoldenEditor g;
    g.editor->editCurve = goldenEnvelope(4.0f);
    g.editor->handleToolCode(ToolCode::GX, 32);
    g.expectGolden("spline-editor-dense-grid");
}

TEST(SplineEditorDrawingGolden, HelpBoxMovesAwayFromTheMouse) {
    GoldenEditor g;
    g.editor->handleToolCode(ToolCode::Help, 1);
    // Point 2 of the saw lies at the bottom right, point 1 at the top left.
    g.editor->mouseHover({390, 190}, 0);
    g.expectGolden("spline-editor-help-top");
    g.editor->mouseHover({10, 10}, 0);
    g.expectGolden("spline-editor-help-bottom");
}

TEST(SplineEditorDrawingGolden, GuideBehindTheCurveInTheShadowStyle) {
    GoldenEditor g;
    g.editor->guide1 = goldenCurveOf({{0, 0.3f}, {0.3f, 0.9f}, {0.6f, 0.1f}, {1, 0.6f}});
    g.editor->handleKeyEvent('g', 0);
    g.editor->handleKeyEvent('G', 0);
    g.expectGolden("spline-editor-guide-shadow");
}

}  // namespace SplineEditorFixtures
