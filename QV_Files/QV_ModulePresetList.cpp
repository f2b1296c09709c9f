/*
 * Holds the identity of one preset list and maps its list kind to the clipboard kinds it works
 * with.
 */
#include "QV_Files/QV_ModulePresetList.h"

#include <stdexcept>

#include "QV_Files/QV_ModuleTypeNames.h"
#include "QV_View/QV_ClipboardTypes.h"

// The two type names come from different inputs, the full and the short module name. The list kind
// is not checked here; an unsupported one throws only when its file type is requested.
ModulePresetList::ModulePresetList(QV_ViewMan* viewMan_, const std::string& productName_,
                                   const std::string& moduleName_, const std::string& shortModuleName_,
                                   int listKind_)
    : moduleName(moduleName_),
      shortModuleName(shortModuleName_),
      moduleTypeName(QV_moduleTypeNameFromName(moduleName_)),
      presetTypeName(QV_moduleTypeFromName(shortModuleName_)),
      productName(productName_),
      listKind(listKind_),
      viewMan(viewMan_) {}

ModulePresetList::~ModulePresetList() = default;

int ModulePresetList::getPresetFileType() const {
    switch (listKind) {
        case 0: return QV_Clipboard::kPatch;
        case 2: return QV_Clipboard::kModulePreset;
        case 4: return QV_Clipboard::kTune;
        default: throw std::runtime_error("unsupported type");
    }
}

std::vector<int> ModulePresetList::getFileExtensions() const {
    // Kind 2, for example, gives just {8}. A patch list instead accepts the leaf kinds below
    // kPatch.
    if (listKind != 0) return {getPresetFileType()};
    std::vector<int> kinds;
    for (auto kind : QV_Clipboard::leafKindsBelow(QV_Clipboard::kPatch)) kinds.push_back(kind);
    return kinds;
}
