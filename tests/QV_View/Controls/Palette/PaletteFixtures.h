#pragma once
// A palette in a picking editor, a client control that records what the palette reports, a drop target, and
// helpers that make items and read the GUI script lines a control writes.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace PaletteFixtures {

using ControlFixtures::TableControl;

inline PaletteItem item(uint32_t id, int32_t group, uint32_t kind = PaletteKind::kToggle, bool visible = true,
                        bool enabled = true) {
    PaletteItem made;
    made.id = id;
    made.group = group;
    std::snprintf(made.name, sizeof made.name, "Item %u", id);
    made.kind = kind;
    made.visible = visible;
    made.enabled = enabled;
    return made;
}

// A control that is a palette client and keeps every choice reported to it.
class RecordingClient : public TableControl, public iPaletteClient {
public:
    RecordingClient(QV_ViewMan* host, const char* name) : TableControl(host, {0, 0, 10, 10}) {
        setName(name);
    }
    void updateItems() override {
        ++updates;
        if (whenUpdated) whenUpdated(*this);
    }
    void itemSelected(int id, int value) override {
        reported.emplace_back(id, value);
        // A toggle's state follows its report, as a real client's does.
        for (PaletteItem& own : items)
            if (int(own.id) == id && (own.kind == PaletteKind::kToggle || own.kind == PaletteKind::kSelectable))
                own.selected = value != 0;
    }
    PaletteItem* find(uint32_t id) {
        for (PaletteItem& own : items)
            if (own.id == id) return &own;
        return nullptr;
    }
    std::vector<std::pair<int, int>> reported;
    int updates = 0;
    // What the client changes of its items' states when asked to update them.
    std::function<void(RecordingClient&)> whenUpdated;
};

class DropTarget : public TableControl, public iInternalPaletteDrag {
public:
    DropTarget(QV_ControlHost* host, const QV_Rect& bounds) : TableControl(host, bounds) {}
    bool acceptsDrop(const char* kind, vecT<float>) override { return accepting && std::string(kind) == "Colour"; }
    void drop(void* payload, const char* kind, vecT<float>) override { drops.emplace_back(payload, kind); }
    bool accepting = true;
    std::vector<std::pair<void*, std::string>> drops;
};

// Speed indices of the animation manager: 0 "None" (1000), 2 normal (1).
constexpr int kNoAnimation = 0;
constexpr int kNormalSpeed = 2;

struct PaletteScene {
    MenuPicking::PickingEditor editor{QV_Rect{0, 0, 600, 400}};
    QV_View_Palette* palette = nullptr;

    explicit PaletteScene(const QV_Rect& bounds = {0, 0, 100, 200}, int speed = kNoAnimation) {
        editor.host.getAnimationManager()->setSpeed(speed);
        palette = editor.make<QV_View_Palette>("Palette", bounds);
        palette->setName("Pal");
    }
    template <typename Control, typename... Args>
    Control* add(Args&&... args) {
        auto* control = new Control(&editor.host, std::forward<Args>(args)...);
        editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    // A client with the groups and items, attached to the palette.
    RecordingClient* attach(std::vector<std::string> groups, std::vector<PaletteItem> items,
                            const char* name = "Tools") {
        auto* client = add<RecordingClient>(name);
        client->groupNames = std::move(groups);
        client->items = std::move(items);
        palette->disconnectClient(client, true);
        return client;
    }
    // Deleting a tree node takes its following siblings with it: the control leaves the tree first.
    static void destroy(QV_ViewControl* control) {
        QV_Tree::unlink(control);
        delete control;
    }
    static vecT<float> centre(const PaletteItem& item) {
        return {item.x + item.width * 0.5f, item.y + item.height * 0.5f};
    }
    // What the control writes as its PROPERTY lines.
    static std::string propertyLines(QV_ViewControl* control) {
        FILE* file = std::tmpfile();
        control->outputProperties(file);
        std::string text(size_t(std::ftell(file)), '\0');
        std::rewind(file);
        const size_t read = std::fread(text.data(), 1, text.size(), file);
        std::fclose(file);
        text.resize(read);
        return text;
    }
};

}  // namespace PaletteFixtures
