// Lays out the product's resource folder for a package or an install: the editor's scripts, images and font, the
// themes and the built locale, in the tree the product looks for below its local data folder
// (<maker>/<product>/{Scripts,Images,Fonts,Locale} and <maker>/Themes).
//   pindra3_resources SKIN_FOLDER OUT_FOLDER [LOCALE_FOLDER]
// OUT_FOLDER stands for the local data folder (/usr/local/share, or $VOXARUM_ROOT/local); what is there stays.
// LOCALE_FOLDER (a folder holding "en") gives the texts when the skin has no locale of its own.
#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "EditorHarness/SkinRoot.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

namespace fs = boost::filesystem;

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: pindra3_resources SKIN_FOLDER OUT_FOLDER [LOCALE_FOLDER]\n", stderr);
        return 2;
    }
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    auto engine = std::make_unique<Pindra3_AudioMan>(Pindra3_AudioMan::kProductCode);
    engine->engage();
    std::string error;
    std::unique_ptr<EditorHarness::SkinRoot> root = EditorHarness::SkinRoot::make(argv[1], *engine->getPluginInfo(), error, argc == 4 ? argv[3] : std::string());
    if (!root) {
        std::fprintf(stderr, "pindra3_resources: %s\n", error.c_str());
        return 1;
    }
    // The skin's root holds the user's folders too (made while the locale was built): only the local part ships.
    if (!QV_FilesystemSupport::copyInto(fs::path(root->path()) / "local", argv[2], error)) {
        std::fprintf(stderr, "pindra3_resources: %s\n", error.c_str());
        return 1;
    }
    std::printf("resources: %s\n", argv[2]);
    return 0;
}
