/*
 * Tests dropped files one by one against the product and module of a preset list and stops at the
 * first that does not fit, so a drop shows at most one alert; an empty drop passes.
 */
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_PresetCompatibility.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/EditorServices/QV_Alerts.h"

namespace {

const char* dropErrorText(int code) {
    switch (code) {
        case 1: return "Presets in drag are designed for a different product.";
        case 2: return "Presets in drag are designed for a different module.";
        case 5: return "Files can't be accessed.";
        default: return "Files of unknown format.";
    }
}

}  // namespace

bool checkDroppedPresetFiles(const ModulePresetList& list, const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        const int code = QV_Parser::checkPresetFile(path, list.getProductName(), list.getShortModuleName(), false, true)
                             .code;
        // Code 3 is accepted like 0. A code without a text of its own, such as 4, gets the default
        // one.
        if (code == 0 || code == 3) continue;
        showAlert(list.editorServices(), {"Drag & Drop Error", true}, {dropErrorText(code), true}, QV_Alerts::kButtonsOK,
                  0);
        return false;
    }
    return true;
}
