#pragma once
// A headless editor for the multi-stage envelope editor and the scaling-curve view: an engine double with eight
// envelope modules (a 560-byte record and a phase meter each), a block larger than one record, a scaling-curve
// record with its meter and a larger one; a menu that picks an entry by its text; a control whose pointer
// location the test sets; a drawing context that remembers what it stroked, filled and wrote in which colour; and
// a poser of a selection no single gesture shows.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Envelopes/QV_View_MultiStage.h"
#include "QV_View/Controls/Envelopes/QV_View_Scale4.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Envelopes/SegmentFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Selects a segment beside a lit point, as the golden image of the editor shows them, which no gesture does: the
// press that selects a segment puts out the lit point and flattens one of the segment's two bends.
class QV_MultiStageTestPoser {
public:
    static void selectSegment(QV_View_MultiStage& stage, int segment) { stage.selectedSegment = segment; }
};

namespace MultiStageFixtures {

// Parameters: envelope e's record at 2e, its phase at 2e + 1, then the others.
enum Parameter : int { kBigBlock = 16, kScale, kScaleMeter, kBigScale };
inline int envelopeParameter(int e) { return 2 * e; }
inline int phaseParameter(int e) { return 2 * e + 1; }

struct StageEngine : ViewInterfaceFixture::TableInterface {
    StageEngine() {
        static const char* const kModules[8] = {"MSEG1", "MSEG2", "MSEG3", "MSEG4", "MSEG5", "MSEG6", "MSEG7", "MSEG8"};
        for (int e = 0; e < 8; ++e) {
            const int module = addModule({kModules[e]}, "Multi Envelope");
            add(module, {"Env"}, 0x504, 0, float(sizeof(QV_MultiStageEnvelope)));
            add(module, {"Phase"}, QV_ParamStyle::k_meter, -1, 128);
            record(e).setInitialValues();
            values[size_t(phaseParameter(e))] = -1.0f;
        }
        const int other = addModule({"KeyScale"}, "Key Scale");
        add(other, {"Big"}, 0x504, 0, 1000);
        add(other, {"Scale"}, 0x304, 0, float(sizeof(QV_ScaleCurves)));
        add(other, {"Meter"}, QV_ParamStyle::k_meter, 0, 1);
        add(other, {"BigScale"}, 0x304, 0, 40);
        publishModules();
        curves().setInitialValues();
    }
    QV_MultiStageEnvelope& record(int e) {
        return *reinterpret_cast<QV_MultiStageEnvelope*>(texts[size_t(envelopeParameter(e))].data());
    }
    QV_ScaleCurves& curves() { return *reinterpret_cast<QV_ScaleCurves*>(texts[kScale].data()); }
    size_t sends() const { return sentTexts.size(); }
};

// Records the menu's entries and, when shown, runs the entry whose text was asked for (none: dismissed).
struct ChoosingMenus : QV_IMenuBuilder {
    struct Item {
        int value;
        std::string text;
        int flags;
        void* data;
    };
    int addMenuItem(int, int value, const char* text, unsigned long, int flags, void* data) override {
        items.push_back({value, text ? text : "", flags, data});
        return int(items.size());
    }
    int beginSubMenu(int, const char*, unsigned long, bool) override { return 100; }
    void beginMenu(QV_ViewControl* owner, float x, float y, int kind) override {
        control = owner;
        point = {x, y};
        menuKind = kind;
        items.clear();
        ++opened;
    }
    bool showMenu() override {
        for (Item& item : items)
            if (!choice.empty() && item.text == choice) {
                choice.clear();
                QV_MenuItemRecord record{item.text.c_str(), uint32_t(item.flags), item.value, item.data};
                return control->performMenuCommand(point, menuKind, true, &record);
            }
        if (control) control->performMenuCommand(point, menuKind, false, nullptr);
        return false;
    }
    const Item* find(const std::string& text) const {
        for (const Item& item : items)
            if (item.text == text) return &item;
        return nullptr;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const Item& item : items) all.push_back(item.text);
        return all;
    }

    std::vector<Item> items;
    std::string choice;
    QV_ViewControl* control = nullptr;
    vecT<float> point{0.0f, 0.0f};
    int menuKind = 0;
    int opened = 0;
};

struct StageViewMan : ViewInterfaceFixture::RecordingViewMan {
    using RecordingViewMan::RecordingViewMan;
    QV_IMenuBuilder* getMenuBuilder() override { return &choosing; }
    ChoosingMenus choosing;
};

// The editor with the pointer where the test puts it.
class TestStage : public QV_View_MultiStage {
public:
    using QV_View_MultiStage::QV_View_MultiStage;
    vecT<float> pointer{0.0f, 0.0f};

protected:
    vecT<float> mouseLocation() const override { return pointer; }
};

// Bounds 170 x 100 at the origin: the graph spans x 5 to 165 and y 12 to 84, ten pixels per unit at 16 units.
inline constexpr QV_Rect kStageBounds{0, 0, 170, 100};
inline float stageX(float time) { return 5.0f + time * 10.0f; }
inline float stageY(float level) { return 84.0f - level * 72.0f; }

struct StageEditor {
    StageEditor() : host(&engine) {
        host.root = new ViewInterfaceFixture::PortControl(&host, "root", {0, 0, 1000, 600});
        host.setRootControl(host.root);
        host.root->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    ~StageEditor() { host.setRootControl(nullptr); }

    // A multi-stage editor with the listed envelopes connected in that order, with their phases.
    TestStage* stage(std::vector<int> connected = {0}, const QV_Rect& bounds = kStageBounds) {
        auto* control = new TestStage(&host, bounds);
        host.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        for (int e : connected) {
            control->connectParameterPort(QV_View_MultiStage::envelopePort(e),
                                          engine.getParameterInfo(envelopeParameter(e), false));
            control->connectParameterPort(QV_View_MultiStage::phasePort(e),
                                          engine.getParameterInfo(phaseParameter(e), false));
        }
        return control;
    }
    QV_View_Scale4* scale(const QV_Rect& bounds = {0, 0, 137, 73}, int parameter = kScale) {
        auto* control = new QV_View_Scale4(&host, bounds);
        host.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        control->connectParameterPort(0, engine.getParameterInfo(parameter, false));
        return control;
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        return colours.emplace_back(std::make_unique<QV_Colour>(nullptr, name, rgba)).get();
    }
    // Every colour slot of the control gets a colour named after the slot.
    void colourSlots(QV_ViewControl& control, const std::vector<uint32_t>& rgba) {
        for (int i = 0; i < control.getNumColours() && size_t(i) < rgba.size(); ++i)
            control.setColour(colour(control.getColourName(i), rgba[size_t(i)]), i);
    }

    StageEngine engine;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    StageViewMan host;
};

// Remembers the colour (by name) of every stroke, line, path, rectangle and circle fill, and text.
class RecordingContext : public SoftwareContext {
public:
    struct Mark {
        std::string kind;
        std::string colour;
        int count;
        vecT<float> a, b;
    };
    void setColour(QV_Colour* colour) override {
        current = colour ? colour->getName() : "";
        SoftwareContext::setColour(colour);
    }
    void strokeSplines(std::vector<SplineSegment>& array, bool closed, float width) override {
        marks.push_back({"stroke", current, int(array.size()), array.front().start, array.back().end});
        SoftwareContext::strokeSplines(array, closed, width);
    }
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        marks.push_back({"line", current, 1, a, b});
        SoftwareContext::drawLine(a, b, width);
    }
    void fillPath(const vecT<float>* points, int count) override {
        marks.push_back({"path", current, count, points[0], points[count - 1]});
        SoftwareContext::fillPath(points, count);
    }
    // Filled rectangles and circles (the dots among them) by their centre.
    void fillRect(const QV_Rect& rect) override {
        const vecT<float> centre{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
        marks.push_back({"rect", current, 1, centre, centre});
        SoftwareContext::fillRect(rect);
    }
    void fillCircle(const vecT<float>& centre, float radius) override {
        marks.push_back({"circle", current, 1, centre, centre});
        SoftwareContext::fillCircle(centre, radius);
    }
    int count(const std::string& kind, const std::string& colour) const {
        int n = 0;
        for (const Mark& mark : marks) n += mark.kind == kind && mark.colour == colour;
        return n;
    }
    std::string current;
    std::vector<Mark> marks;
};

using SegmentFixtures::paint;
using SegmentFixtures::pixelsOf;

}  // namespace MultiStageFixtures
