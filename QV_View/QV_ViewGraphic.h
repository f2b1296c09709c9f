#pragma once
// A framework graphic as the platform helpers see it: a size, a name for log lines, and painting into a
// drawing context. The graphics subsystem derives its bitmaps, shapes and SVG graphics from it.
#include <cstdint>
#include <cstring>

#include "QV_View/QV_Rect.h"

class QV_CG_Context;
class QV_Context;
class QV_ViewControl;

class QV_Graphic {
public:
    virtual ~QV_Graphic() = default;
    // In pixels at scale 1.
    virtual float getWidth() const = 0;
    virtual float getHeight() const = 0;
    // Overrides paint the whole graphic scaled into the rectangle at the given opacity (0 to 1).
    virtual void paintInRect(QV_CG_Context* context, const QV_Rect& rect, float opacity) = 0;
    // A zero-terminated text that lives as long as the graphic.
    virtual const char* getName() const = 0;
    // Overrides count the control as one more user of the graphic (graphics load for their users).
    virtual void addUser(QV_ViewControl* control) { (void)control; }
    // Overrides draw the graphic into the rectangle of a drawing context; value chooses a frame where the graphic
    // has frames, angle rotates and alpha fades it.
    virtual void paint(QV_Context* context, const QV_Rect* rect, int, int, float value, float angle, float alpha) {
        (void)context;
        (void)rect;
        (void)value;
        (void)angle;
        (void)alpha;
    }

    // What the view manager's graphics list needs: hit counts for its look-up order, the theme variant a graphic
    // belongs to (0 the default), and the list link. The graphics classes replace the link with their tree.
    void countLookup() { ++lookupCount_; }
    uint32_t getLookupCount() const { return lookupCount_; }
    int32_t getVariant() const { return variant_; }
    void setVariant(int32_t variant) { variant_ = variant; }
    QV_Graphic* getNextInList() const { return nextInList_; }
    void setNextInList(QV_Graphic* next) { nextInList_ = next; }

    // Overrides search themselves, their children, then the following graphics for that name and variant.
    virtual QV_Graphic* findByNameAndVariant(const char* name, int32_t variant) {
        for (QV_Graphic* graphic = this; graphic; graphic = graphic->nextInList_)
            if (name && graphic->variant_ == variant && std::strcmp(graphic->getName(), name) == 0) return graphic;
        return nullptr;
    }
    // Overrides reload what depends on the image settings (with alsoFollowing, in the following graphics too) and
    // answer whether anything was reloaded.
    virtual bool reload(bool alsoFollowing) {
        (void)alsoFollowing;
        return false;
    }

private:
    uint32_t lookupCount_ = 0;
    int32_t variant_ = 0;
    QV_Graphic* nextInList_ = nullptr;
};
