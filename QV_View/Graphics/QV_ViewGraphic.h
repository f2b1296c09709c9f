#pragma once
// The editor's image resource: a named object that controls keep in their graphic slots and ask to paint itself
// into a drawing context. It holds the size, the script lines, the user count and six image adjustments that
// children inherit (own value + parent's). Bitmaps, frame sequences, shapes and SVG pictures derive from it.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "QV_View/Objects/QV_GuiObject.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Context;
class QV_ViewControl;

class QV_Graphic : public QV_GuiObject {
public:
    // Exposure, offset, gamma, hue, saturation and value.
    static constexpr int kAdjustmentCount = 6;

    // Named "Shape N" from a counter shared by every graphic of the process.
    explicit QV_Graphic(QV_GuiObjectHost* host = nullptr, int32_t sourceId = 0);
    ~QV_Graphic() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    // Children of a graphic are graphics only: anything else is logged and refused.
    void add(QV_Tree* child) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override;

    virtual bool hasTransparency() const;
    // The first user also makes every child used.
    virtual void addUser(QV_ViewControl* user);
    virtual int getUserCount() const;
    // The view manager's look-up counts its hits here and orders its cache by the count.
    virtual void countLookup();
    virtual uint32_t getLookupCount() const;
    virtual void setPathIndex(int32_t index);
    virtual int32_t getPathIndex() const;
    // This graphic, else its subtree, else its following siblings; null at the end.
    virtual QV_Graphic* findByNameAndId(const char* name, int32_t id);
    virtual const char* getTypeName() const;
    virtual int32_t getBitmapFlag() const;
    virtual float getWidth() const;
    virtual float getHeight() const;
    virtual void setWidth(float width);
    virtual void setHeight(float height);
    virtual bool isScalable() const;
    virtual void setScalable(bool scalable);
    // Overrides reload (unload) their image; the base walks the first child and, withSiblings, the next sibling.
    virtual bool reload(bool withSiblings);
    virtual bool unload(bool withSiblings);
    // Passes the level on to the following sibling, so a call on the first of a list reaches all of them.
    virtual void setLevel(float level);
    // Overrides draw the graphic into rect: value chooses a frame where there are frames, angle (degrees) rotates
    // and alpha fades the picture. The two integers are unused by every caller.
    virtual void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
                       float alpha) = 0;
    virtual void paintInRect(QV_Context* context, const QV_Rect* rect, float value);
    // The GRAPHIC line and its GR_PROPERTY lines; nothing when file is null.
    virtual void writeScriptLines(FILE* file);
    virtual void writeScriptTail(FILE* file);
    // One GR_PROPERTY line addressed to this graphic.
    virtual void readProperty(const char* name, int32_t id, const char* value);

    // Own value plus the parent's; 0 for indices outside 0..5.
    float getAdjustment(int index) const;
    // Whether this graphic or one of its ancestors has a non-zero adjustment (each one is logged).
    bool hasAdjustments() const;
    int32_t getSourceId() const { return sourceId_; }

    // The view manager keeps its top-level graphics in a list of its own, apart from the graphics' trees.
    QV_Graphic* getNextInList() const { return nextInList_; }
    void setNextInList(QV_Graphic* next) { nextInList_ = next; }

protected:
    // The script writer's style mode leaves out size lines and values at their defaults.
    bool isWritingStyle() const;
    static int nextGraphicNumber() { return counter_.load(std::memory_order_relaxed); }

    uint32_t lookupCount_ = 0;
    bool transparent_ = false;
    int32_t pathIndex_ = 0;
    int32_t bitmapFlag_ = 0;
    float height_ = 0.0f;
    float width_ = 0.0f;
    bool scalable_ = true;
    int32_t sourceId_ = 0;
    int32_t userCount_ = 0;
    float adjustments_[kAdjustmentCount] = {};

private:
    static inline std::atomic<int> counter_{0};
    QV_Graphic* nextInList_ = nullptr;
};
