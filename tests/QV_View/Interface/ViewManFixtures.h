/*
 * Stands in for the engine below a headless view manager and handles the preference files found on
 * disk. A test gives FakeEngineInterface the parameter names the engine should have, builds
 * ProductViewMan over it, and then reads from the fake's public members what was sent, resized or
 * closed. The two file helpers share one search below VOXARUM_ROOT, so removal deletes just what
 * the listing finds.
 */
#pragma once
// A view interface double with the engine parameters the view manager asks for, the headless view manager over
// it, and the preference files a product wrote.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/QV_View/Drawing/NullViewInterface.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace ViewManFixtures {

class FakeEngineInterface : public NullViewInterface {
public:
    // One write to "MidiC": the parameter index and the two words of the message.
    struct Sent {
        int32_t index;
        int32_t first;
        int32_t second;
    };

    // "PCore" parameters by short name; an absent name is a parameter the engine lacks.
    explicit FakeEngineInterface(std::vector<std::string> names = {"MidiC", "UI_op", "updCplx"}) {
        // Ids follow the order of the names, so the default list gives MidiC 25, UI_op 26 and
        // updCplx 27. A name given twice keeps one record with the later id.
        int32_t id = 25;
        for (const std::string& name : names) {
            QV_ParameterInfo& info = parameters_[name];
            info.ParamID = id++;
            std::strncpy(info.shortName, name.c_str(), sizeof(info.shortName) - 1);
        }
    }

    // The pointer leads into the map and stays valid as long as the fake does, because the map is
    // filled in the constructor only and its nodes don't move.
    QV_ParameterInfo* findParameter(const char* module, const char* name) override {
        if (std::strcmp(module, "PCore") != 0) return nullptr;
        auto found = parameters_.find(name);
        return found == parameters_.end() ? nullptr : &found->second;
    }
    // An index not written before gets an entry of 0, so the result is never null.
    void* getParameterValue(int32_t index) override { return &values[index]; }
    void view_setParameter(int index, const void* value) override {
        // The value's type depends on the index: two integers for "MidiC", one float for the rest.
        // The second word is read only in the "MidiC" branch, as a float's caller need not supply
        // it.
        const auto* words = static_cast<const int32_t*>(value);
        if (index == idOf("MidiC")) sent.push_back({index, words[0], words[1]});
        else values[index] = *static_cast<const float*>(value);
    }
    void resize(float width, float height) override { resized.push_back({width, height}); }
    void editorClosing() override { ++closings; }

    int32_t idOf(const std::string& name) const {
        auto found = parameters_.find(name);
        return found == parameters_.end() ? -1 : found->second.ParamID;
    }

    std::map<int32_t, float> values;
    std::vector<Sent> sent;
    std::vector<std::pair<float, float>> resized;
    int closings = 0;

private:
    std::map<std::string, QV_ParameterInfo> parameters_;
};

// A full headless editor of one product.
class ProductViewMan : public HeadlessViewMan {
public:
    explicit ProductViewMan(QV_View_Interface* viewInterface, const char* product = "Pindra3")
        : HeadlessViewMan(viewInterface) {
        QV_ProcessDescription description{};
        std::strcpy(description.manufacturer, "vost");
        std::strcpy(description.main, product);
        std::strcpy(description.sub, product);
        setProcessDescription(&description);
    }
};

// The preference files written under the test's root folder.
inline std::vector<std::filesystem::path> preferenceFiles() {
    std::vector<std::filesystem::path> files;
    const char* root = std::getenv("VOXARUM_ROOT");
    // Without the variable or the folder the list is empty; the iterator below would throw on a
    // missing folder.
    if (!root || !std::filesystem::exists(root)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename().string().ends_with(".Preferences.txt")) files.push_back(entry.path());
    return files;
}

inline void removePreferenceFiles() {
    // The list is complete before the first file is removed, so the folder is not changed while it
    // is being walked.
    for (const auto& file : preferenceFiles()) std::filesystem::remove(file);
}

}  // namespace ViewManFixtures
