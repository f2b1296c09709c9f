#pragma once
// A graphic that draws itself with the context's path operations and refers to up to 96 named colours of the
// view manager through colour slots (never owned). Its numbers are parameters that the shape editor nudges.
#include "QV_View/Graphics/QV_ViewGraphic.h"

class QV_Colour;

class QV_Shape : public QV_Graphic {
public:
    static constexpr int kMaxColours = 96;
    // "Colour changed": data is the colour.
    static constexpr uint32_t kColourChangedMessage = 57;

    explicit QV_Shape(QV_ViewMan* viewMan = nullptr, int32_t sourceId = 0);

    // A change of a colour in a used slot tells the controls showing the shape to redraw.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    // The graphic's lines, then one "colour" line per used, filled slot.
    void writeScriptLines(FILE* file) override;
    // The graphic's properties, then "colour" (id = slot): the view manager's colour of that name, null when it
    // has none.
    void readProperty(const char* name, int32_t id, const char* value) override;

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
    // Changes one parameter by delta steps, within its range.
    virtual void nudgeParameter(int index, float delta);
    // -1 when no parameter has exactly that name.
    int findParameter(const char* name);

protected:
    QV_Colour* colours_[kMaxColours] = {};

private:
    QV_View_Property parameter_{};
};
