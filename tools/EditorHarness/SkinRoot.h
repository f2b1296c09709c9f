#pragma once
// A temporary VOXARUM_ROOT holding a copy of a skin (the product's or the tests' own) where the product looks for
// it: the scripts, images, font licence and DejaVu Sans in the product's folder, the themes in the maker's Themes
// folder, the "en" locale built from its source. The previous VOXARUM_ROOT comes back and the folder goes when the object does.
#include <memory>
#include <optional>
#include <string>

struct QV_ProcessDescription;

namespace EditorHarness {

class SkinRoot {
public:
    // Null, with the reason in error, when the skin cannot be copied or its locale not built. A skin without a
    // locale of its own takes the "en" of localeFolder (a folder holding "en") when one is given.
    static std::unique_ptr<SkinRoot> make(const std::string& skinFolder, const QV_ProcessDescription& product,
                                          std::string& error, const std::string& localeFolder = {});
    ~SkinRoot();
    SkinRoot(const SkinRoot&) = delete;
    SkinRoot& operator=(const SkinRoot&) = delete;

    const std::string& path() const { return path_; }
    // The product's own folder (Scripts, Images, Fonts below it).
    const std::string& productFolder() const { return productFolder_; }
    const std::string& fontPath() const { return fontPath_; }

private:
    SkinRoot() = default;
    std::string path_;
    std::string productFolder_;
    std::string fontPath_;
    std::optional<std::string> previousRoot_;
};

}  // namespace EditorHarness
