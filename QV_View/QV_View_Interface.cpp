/*
 * Holds the two preset helpers that all view interfaces share. One turns the stored preset file
 * name into a name for display, reading it through the virtual getStringParameter, so the derived
 * interface decides whether there is one. The other is static and wraps a patch folder on disk as
 * a library folder.
 */
#include "QV_View/QV_View_Interface.h"

#include <cstring>

#include "QV_Files/QV_PresetFileFolders.h"
#include "QV_Files/QV_StandardFolders.h"
#include "VoxarumFrame/QV_STD.h"

// The buffer stays untouched when the parameter is missing, so the caller must fill it beforehand.
void QV_View_Interface::getPresetnameFromState(char* buffer, size_t size, bool keepExtension) {
    if (buffer == nullptr || size == 0) return;
    const std::optional<std::string> stored = getStringParameter("PCore", "PFile");
    if (!stored) return;
    // One byte is kept for the zero: "Warm Pad.kfp" in a buffer of 8 becomes "Warm Pa", and the
    // extension is then looked for in that cut text.
    const size_t length = std::min(stored->size(), size - 1);
    std::memcpy(buffer, stored->data(), length);
    buffer[length] = 0;
    QV_STD::printMessage("QV_View_Interface::getPresetnameFromState %s", buffer);
    if (keepExtension || length < 5) return;
    // A leading dot is part of the name, never the start of an extension.
    if (char* dot = std::strrchr(buffer + 1, '.')) *dot = 0;
}

std::unique_ptr<PresetDBFolder> QV_View_Interface::scanPresetFolders(int kind, int domain, const char* domainName,
                                                                     const std::string& maker,
                                                                     const std::string& product,
                                                                     const std::string& subProduct,
                                                                     const std::string& moduleTypeName) {
    const std::optional<boost::filesystem::path> folder =
        kind == 2 ? QV_FilesystemSupport::findModuleDirectory(domain, maker, product, subProduct, moduleTypeName, 0)
                  : QV_FilesystemSupport::findDirectory(unsigned(kind), domain, maker, product, subProduct, 0);
    if (!folder) {
        QV_STD::printMessage("QV_View_Interface::scanPresetFolders createDomainFolder failed");
        return nullptr;
    }
    std::string path = folder->string();
    // One trailing slash goes, but a path that is only "/" stays whole.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return std::make_unique<PresetDBFolder>(domainName, path, false);
}
