/*
 * Replaces the on-screen menu, the alerts and the stored preferences with memory that a test can
 * fill and inspect. A test sets pick, makes a control open its menu, and showMenu copies the
 * entries into shown, passes a matching one to the normal result handler and returns its index.
 * StateEngine records what the control then loads, and PickingEditor joins engine and view manager
 * into one fixture.
 */
#pragma once
// An editor that keeps the entries of every menu a control opens (numbered popups and menu models alike), chooses
// the entry of a given text when asked, answers alerts with a chosen button and keeps preferences in memory.
#include <map>
#include <string>
#include <vector>

#include "QV_View/Input/QV_MenuTable.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace MenuPicking {

struct ShownEntry {
    std::string text;
    uint32_t flags;
    int32_t id;
    // The menu number sits in the low byte of the flags; the tests below read single higher bits.
    int menu() const { return int(flags & 0xFF); }
    bool checked() const { return (flags & 0x40000) != 0; }
    bool disabled() const { return (flags & 0x400000) != 0; }
    bool separator() const { return (flags & 0x80000) != 0; }
};

class PickingViewMan : public TextControlFixtures::TextViewMan {
public:
    using TextViewMan::TextViewMan;
    // Entries are copied before the choice is handled, so shown describes the menu as it was
    // opened. Only the latest menu is kept, while menusShown keeps counting.
    int32_t showMenu(int32_t) override {
        shown.clear();
        ++menusShown;
        QV_MenuTable& table = getMenuTable();
        for (int32_t i = 1; i <= table.getCount(); ++i)
            if (QV_MenuItemRecord* r = table.getRecord(i); r && r->text) shown.push_back({r->text, r->flags, r->id});
        int32_t chosen = 0;
        // Entries count from 1, as record 0 supplies the menu's id below. With pick empty or
        // unmatched the result stays 0 and no handler runs.
        for (int32_t i = 1; !pick.empty() && i <= table.getCount(); ++i) {
            QV_MenuItemRecord* r = table.getRecord(i);
            if (!r || !r->text || pick != r->text || (r->flags & 0x10000)) continue;
            const vecT<float> where = getMenuPoint();
            // Must run before endMenu, while the menu's owner, point and records are still in use.
            handleMenuResult(getMenuOwner(), &where, table.getRecord(0)->id, i, r);
            chosen = i;
            break;
        }
        // One pick serves one menu, so set it again before the next.
        pick.clear();
        endMenu();
        return chosen;
    }
    int runModalAlert(const AlertRequest& request) override {
        alerts.push_back(request.title + "|" + request.text + "|" + std::to_string(request.style));
        return alertAnswer;
    }
    // The pointer refers to the stored string and lasts until that preference is changed.
    const char* getPreferenceValue(const char* section, const char* key, int) override {
        auto found = preferences.find(std::string(section) + "/" + key);
        return found == preferences.end() ? nullptr : found->second.c_str();
    }
    void setPreferenceValue(const char* section, const char* key, const char* value, int, int, bool) override {
        // Null is stored as an empty string, so a later read gives "" and not null.
        preferences[std::string(section) + "/" + key] = value ? value : "";
    }
    bool hasMidiLearnPane() override { return midiLearnPane; }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const ShownEntry& e : shown)
            if (!e.separator()) out.push_back(e.text);
        return out;
    }
    // Points into shown, so it is invalid after the next menu. Unlike texts(), it does not leave
    // out separators.
    const ShownEntry* find(const std::string& text) const {
        for (const ShownEntry& e : shown)
            if (e.text == text) return &e;
        return nullptr;
    }

    std::string pick;
    std::vector<ShownEntry> shown;
    int menusShown = 0;
    std::vector<std::string> alerts;
    int alertAnswer = 0;
    std::map<std::string, std::string> preferences;
    bool midiLearnPane = false;
};

// Keeps the states loaded into modules.
class StateEngine : public TextControlFixtures::TextEngine {
public:
    void setStateInfo(const void* data, int length, const char* module, int) override {
        // Copies exactly length bytes, zero bytes included.
        states.push_back({std::string(module), std::string(static_cast<const char*>(data), size_t(length))});
    }
    std::vector<std::pair<std::string, std::string>> states;
};

// The text-control editor over the picking view manager.
struct PickingEditor : TextControlFixtures::BasicTextEditor<StateEngine, PickingViewMan> {
    using BasicTextEditor::BasicTextEditor;
    // The values the engine was sent for one parameter, in order.
    std::vector<float> sentTo(int32_t id) const {
        std::vector<float> out;
        for (const auto& [index, value] : engine.sent)
            if (index == id) out.push_back(value);
        return out;
    }
};

}  // namespace MenuPicking
