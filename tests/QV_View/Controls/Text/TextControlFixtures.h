#pragma once
// What the tests of the text and button controls share: an editor that keeps the dialogs and in-place text
// inputs that controls open, an engine double whose parameters may hold texts, colours by name, a drawing context
// that measures one pixel per character and records each text with the colour it is drawn in, and a graphic that
// records the value it is painted with.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace TextControlFixtures {

using namespace ControlFixtures;

// Parameters whose values may be texts; a text parameter's value is its bytes.
class TextEngine : public FakeControlInterface {
public:
    QV_ParameterInfo* addText(const std::string& module, int32_t id, const char* shortName, int32_t capacity,
                              const std::string& value = "") {
        QV_ParameterInfo* info = add(module, parameter(id, shortName, shortName, 0x604, 0, float(capacity)));
        texts[id] = value;
        return info;
    }
    void* getParameterValue(int32_t index) override {
        auto text = texts.find(index);
        if (text != texts.end()) return text->second.data();
        return FakeControlInterface::getParameterValue(index);
    }
    void view_setParameter(int index, const void* value) override {
        if (texts.count(index) != 0) {
            sentTexts.push_back({index, static_cast<const char*>(value)});
            return;
        }
        FakeControlInterface::view_setParameter(index, value);
    }
    std::map<int32_t, std::string> texts;
    std::vector<std::pair<int32_t, std::string>> sentTexts;
};

// Keeps what controls ask of the editor's dialogs and text fields instead of showing them.
class TextViewMan : public ControlViewMan {
public:
    explicit TextViewMan(QV_View_Interface* viewInterface) : ControlViewMan(viewInterface) {}

    struct DialogRequest {
        std::string name;
        std::map<std::string, std::string> values;
        DialogAnswer answer;
    };
    void runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                   DialogAnswer onClose) override {
        dialogs.push_back({name, values, std::move(onClose)});
    }
    void startTextInputInplace(QV_ViewControl* control, int32_t length, char* text, uint64_t) override {
        field = {control, length, text};
        ++fieldsOpened;
    }
    // What the native field does: accepts at most length - 1 characters into the buffer, then ends the input.
    void typeAndEnd(const std::string& typed, bool abandon) {
        ASSERT_NE(field.control, nullptr);
        if (!abandon) {
            const size_t kept = std::min(typed.size(), size_t(field.length - 1));
            typed.copy(field.buffer, kept);
            field.buffer[kept] = '\0';
        }
        QV_ViewControl* control = field.control;
        field = {};
        control->receiveMessage(this, QV_ControlMessage::kTextInputEnded, abandon ? 1 : 0, nullptr);
    }

    struct Field {
        QV_ViewControl* control = nullptr;
        int32_t length = 0;
        char* buffer = nullptr;
    } field;
    int fieldsOpened = 0;
    std::vector<DialogRequest> dialogs;
};

// An editor over the engine and view manager types given, with a root of the bounds given.
template <typename Engine, typename ViewMan>
struct BasicTextEditor {
    Engine engine;
    ViewMan host{&engine};
    QV_ViewControl* root = nullptr;

    explicit BasicTextEditor(const QV_Rect& rootBounds = {0, 0, 400, 300}) {
        host.registerControlTypes();
        root = new TableControl(&host, rootBounds);
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
    }
    // A control of the type, made by name in the root (or the parent), visible and out of edit mode.
    template <typename Control>
    Control* make(const char* type, const QV_Rect& bounds, QV_ViewControl* parent = nullptr) {
        QV_Rect placed = bounds;
        auto* control = dynamic_cast<Control*>(host.createControl(type, &placed));
        if (!control) return nullptr;
        (parent ? parent : root)->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setBounds(bounds);
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(&host, name, rgba));
        return colours.back().get();
    }
    std::vector<std::unique_ptr<QV_Colour>> colours;
};
using TextControlEditor = BasicTextEditor<TextEngine, TextViewMan>;

// One text drawn, with the colour that was current and the rectangle.
struct DrawnText {
    std::string text;
    QV_Colour* colour;
    QV_Rect rect;
};

class RecordingTextContext : public SoftwareContext {
public:
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        SoftwareContext::drawText(text, rect, hAlign, vAlign);
        drawn.push_back({text, getCurrentColour(), *rect});
    }
    float drawTextBlock(const char* text, const QV_Rect* rect, int, float lineHeight) override {
        blocks.push_back({text, getCurrentColour(), *rect});
        blockLineHeights.push_back(lineHeight);
        return blockHeight;
    }
    void fillRect(const QV_Rect& rect) override {
        fills.push_back({rect, getCurrentColour()});
        SoftwareContext::fillRect(rect);
    }
    std::vector<DrawnText> drawn;
    std::vector<DrawnText> blocks;
    std::vector<float> blockLineHeights;
    std::vector<std::pair<QV_Rect, QV_Colour*>> fills;
    float blockHeight = 0.0f;
};

class ValueGraphic : public QV_Graphic {
public:
    explicit ValueGraphic(const char* name) { setName(name); }
    void paint(QV_Context*, const QV_Rect* rect, int, int, float value, float, float) override {
        painted.push_back({*rect, value});
    }
    std::vector<std::pair<QV_Rect, float>> painted;
};

// What a control writes to a script file.
template <typename Write>
std::string scriptText(Write write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

}  // namespace TextControlFixtures
