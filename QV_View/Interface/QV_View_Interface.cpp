/*
 * Forwards the folder scan with its arguments unchanged to scanPresetWorldFolder.
 */
#include "QV_View/Interface/QV_View_Interface.h"

#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_PresetManager.h"

std::unique_ptr<PresetDBFolder> QV_View_Interface::scanPresetFolders(int kind, int domain, const char* domainName,
                                                                     const std::string& maker,
                                                                     const std::string& product,
                                                                     const std::string& subProduct,
                                                                     const std::string& moduleTypeName) {
    // The caller owns the result and needs the full type of PresetDBFolder to destroy it, since
    // the interface header only declares that class.
    return scanPresetWorldFolder(kind, domain, domainName, maker, product, subProduct, moduleTypeName);
}
