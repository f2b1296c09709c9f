#pragma once
// A graphic stack: a named graphic of the GUI script whose members are placed by the lines that follow it. This
// holds what the script reader and writer need (name, path index, theme, whether a save writes it); the members,
// their drawing and their properties come with the graphic-stack class itself.
#include <cstdint>
#include <cstdio>

#include "QV_View/QV_ViewGraphic.h"
#include "VoxarumFrame/QV_STD_Text.h"

class QV_View_StackGraphic : public QV_Graphic {
public:
    explicit QV_View_StackGraphic(int32_t themeIndex) { setVariant(themeIndex); }

    float getWidth() const override { return width_; }
    float getHeight() const override { return height_; }
    void paintInRect(QV_CG_Context*, const QV_Rect&, float) override {}
    const char* getName() const override { return name_; }
    void setName(const char* name) { QV_STD::strcpy32(name_, name ? name : ""); }
    int32_t getPathIndex() const { return pathIndex_; }
    void setPathIndex(int32_t index) { pathIndex_ = index; }
    // Graphics that a theme created are not written into the edited setup.
    bool isWritten() const { return written_; }
    void setWritten(bool written) { written_ = written; }
    void setProperty(const char* name, int32_t id, const char* value) {
        (void)name, (void)id, (void)value;
    }
    const char* getTypeName() const { return "stack"; }

private:
    char name_[32] = {};
    int32_t pathIndex_ = 0;
    float width_ = 0.0f;
    float height_ = 0.0f;
    bool written_ = true;
};
