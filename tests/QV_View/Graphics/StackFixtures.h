#pragma once
// A view manager whose offscreen contexts are software contexts, and a graphic that fills its rect with one
// colour, for painting graphic stacks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "tests/QV_View/Drawing/PixelFixtures.h"

class StackViewMan : public HeadlessViewMan {
public:
    // The light view manager has no teardown of its own: the graphics it was given go here.
    ~StackViewMan() override {
        for (QV_Graphic* graphic = getGraphicsRoot(); graphic;) {
            QV_Graphic* next = graphic->getNextInList();
            delete graphic;
            graphic = next;
        }
    }
    QV_Context* createDrawContext(QV_Rect* size) override {
        auto* context = new SoftwareContext;
        if (size) context->setSize(int(size->w), int(size->h));
        return context;
    }
    const std::string& getLocaleString(const std::string& key) override { return key; }
};

class SolidGraphic : public QV_Graphic {
public:
    SolidGraphic(QV_ViewMan* host, const char* name, uint32_t rgba, float w = 20, float h = 20)
        : QV_Graphic(host, 0), rgba_(rgba) {
        setName(name);
        width_ = w;
        height_ = h;
    }
    const char* getTypeName() const override { return "solid"; }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float alpha) override {
        if (!context || !rect) return;
        const auto channel = [&](int shift) { return float((rgba_ >> shift) & 0xFF) / 255.0f; };
        context->setColour(channel(24), channel(16), channel(8), channel(0) * alpha);
        context->fillRect(*rect);
    }

private:
    uint32_t rgba_;
};

// What a FILE* writer produces, as text.
template <typename Write>
std::string writtenText(Write&& write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}
