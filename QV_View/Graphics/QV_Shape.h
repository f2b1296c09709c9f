#pragma once
// A graphic that draws itself with the context's path operations and refers to up to 96 named colours of the
// view manager through colour slots (never owned). Its numbers are parameters that the shape editor nudges.
#include <memory>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;
class QV_Context;

class QV_Shape : public QV_Graphic {
public:
    static constexpr int kMaxColours = 96;
    // The graphic kind of every shape (bitmaps are 1).
    static constexpr int32_t kShapeKind = 2;

    explicit QV_Shape(QV_GuiObjectHost* host = nullptr, int32_t sourceId = 0);

    // A change of a colour in a used slot tells the controls showing the shape to redraw.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    // The graphic's lines, then one "colour" line per used, filled slot.
    void writeScriptLines(FILE* file) override;
    // The graphic's properties, then "colour" (id = slot): the view manager's colour of that name, null when it
    // has none. A number that is not finite ("nan", "inf") is refused with a log line; the old value stays.
    void readProperty(const char* name, int32_t id, const char* value) override;
    // Paints through paintShape without colour overrides.
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;

    // Overrides draw the shape into rect: colour and second replace slots 0 and 1 for this call when not null,
    // value moves the shapes that move, alpha fades the colours.
    virtual void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second,
                            float value, float alpha);
    // Overrides: the number of slots the shape uses (at most kMaxColours).
    virtual int getNumColours() const = 0;
    // Null for an empty slot or an index outside the used slots.
    virtual QV_Colour* getColour(int index) const;
    virtual void setColour(int index, QV_Colour* colour);
    // Overrides: whether the slot's colour is in use by the picture.
    virtual bool getColourFlag(int index) const;
    virtual void getColourName(int index, char* buffer, int size) const;
    virtual int getNumParameters();
    // "none" outside the parameters.
    virtual const char* getParameterName(int index);
    // Changes one parameter by delta steps, within its range, and shows the new value in info display 0.
    virtual void nudgeParameter(int index, float delta);
    // -1 when no parameter has exactly that name.
    int findParameter(const char* name);
    // Writes the closed outline for the rectangle and morph value into points (room for capacity points) and
    // returns the count; 0 for shapes without a polygon outline.
    virtual int buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float value);

    // Empties every slot that holds the colour: the view manager calls it before it deletes a colour.
    void forgetColour(const QV_Colour* colour);

protected:
    // The colours a paint uses under the shapes' opacity rule: at alpha 1 or more the colours themselves; below
    // 1 a copy with its alpha scaled, deleted with this object, which then leaves the context's colour at none.
    // Alpha 0 (or less) draws nothing.
    class Opacity {
    public:
        Opacity(QV_Context* context, float alpha);
        Opacity(const Opacity&) = delete;
        Opacity& operator=(const Opacity&) = delete;
        ~Opacity();
        bool drawsNothing() const { return !(alpha_ > 0.0f); }
        bool makesCopies() const { return alpha_ < 1.0f; }
        // Null stays null.
        QV_Colour* apply(QV_Colour* colour);

    private:
        static constexpr int kMaxCopies = 4;
        QV_Context* context_;
        float alpha_;
        std::unique_ptr<QV_Colour> copies_[kMaxCopies];
        int copyCount_ = 0;
    };

    // The view manager's colour of that name; null without a view manager or such a colour.
    QV_Colour* findViewColour(const char* name) const;
    // Shapes with their own parameter list show a nudge in info display 1 ("RRParam", "<name>: %.2f"; the value
    // text only when value is given) and tell the controls showing the shape to redraw.
    void reportOwnNudge(int index, const float* value);
    // Reads a float for the shapes' own script lines; a text that is not finite leaves target unchanged.
    static bool scanFinite(const char* text, float& target);
    // "<label>: x y w h" in the log.
    static void logRect(const char* label, const QV_Rect& rect);

    QV_Colour* colours_[kMaxColours] = {};

private:
    QV_View_Property parameter_{};
};
