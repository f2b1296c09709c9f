#pragma once
// A graphic made of frames (type "multi"): child graphics kept in name order, one of which a value from 0 to 1
// chooses. Names ending in "_rot<degrees>" mark frames that are coarse steps of a rotation (the in-between angles
// are drawn by rotating two neighbours); "_LED" marks an LED strip whose level cross-fades two frames.
#include "QV_View/Drawing/QV_GraphicPixels.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

class QV_MultiFrameGraphic : public QV_Graphic {
public:
    explicit QV_MultiFrameGraphic(QV_GuiObjectHost* host = nullptr, int32_t sourceId = 0);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    // Frames after the first go into name order.
    void add(QV_Tree* child) override;
    void setName(const char* text) override;
    using QV_GuiObject::setName;
    void addUser(QV_ViewControl* user) override;
    const char* getTypeName() const override;
    // From the first loaded bitmap frame; the graphic's own size when there is none.
    float getWidth() const override;
    float getHeight() const override;
    // An LED strip stores the level and tells its controls to redraw.
    void setLevel(float level) override;
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;

    // Before the first child whose name sorts after the frame's (byte-wise); equal names go after.
    virtual void insertFrameSorted(QV_Graphic* frame);
    virtual int getFrameCount() const;
    virtual QV_Graphic* findFrame(const char* name);
    virtual int indexOfFrame(const char* name);
    // out holds at least 32 bytes; the last frame's name when index is too large, "" without frames.
    virtual void getFrameName(int index, char* out);
    // The last frame when index is too large; null without frames.
    virtual QV_Graphic* getFrame(int index);

    float getRotation() const { return naming_.rotation; }
    bool isLED() const { return naming_.isLED; }

private:
    // Frame k counted from the first child; null when the children run out.
    QV_Graphic* frameAt(int index) const;
    float frameSize(bool height) const;

    int32_t frameCount_ = 0;
    QV_GraphicPixels::FrameNaming naming_;
    float ledLevel_ = 0.0f;
};
