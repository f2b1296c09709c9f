#pragma once
// One font of the editor's font folder: named after its file, with the drawing layer's font object, which the
// drawing context loads from the file on first use. The fonts of the process-wide list are siblings of the first
// one, which owns them.
#include <string>

#include "QV_View/Objects/QV_GuiObject.h"

class QV_Font : public QV_GuiObject {
public:
    using ReleaseFunction = void (*)(QV_Font* font);

    QV_Font(const char* name, std::string path);
    ~QV_Font() override;

    const std::string& getPath() const { return path_; }
    void* getPlatformFont() const { return platformFont_; }
    // The drawing context hands over its font object with the function that releases it; a previous one is
    // released first.
    void setPlatformFont(void* font, ReleaseFunction release);

private:
    std::string path_;
    void* platformFont_ = nullptr;
    ReleaseFunction releasePlatformFont_ = nullptr;
};
