#pragma once
// What the editor draws with, one door for everything the editor holds: its colours and graphics by name, the
// graphics' image folders, the theme variant and the choices that pass from one control to the next in edit mode,
// the GUI scale and gamma, and drawing contexts (reached as drawingResources() from the preset library's door, an
// editor object's host or a control's host). The preset library asks only for its folder icons. The view manager
// answers it with its own lists; an editor without them (the detached host) finds nothing, keeps nothing, draws at
// scale 1 and makes no context. The types are the editor's (QV_View/Drawing/, QV_View/Graphics/). Main thread only.
#include <cstdint>
#include <string>

#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Colour;
class QV_Context;
class QV_Graphic;

class QV_DrawingResources {
public:
    // --- Colours.
    // The colour of that name; the first of the editor's list for a null name; null when there is none.
    virtual QV_Colour* findColour(const char* name) = 0;
    // Appends the colour to the editor's list, which owns it from then on.
    virtual void addColour(QV_Colour* colour) = 0;
    // The same for a colour made by a control: false (the caller keeps it) for a null colour or without an editor.
    virtual bool adoptColour(QV_Colour* colour) = 0;
    // In edit mode the colour chosen last is offered to the next control edited.
    virtual QV_Colour* getLastChosenColour() const = 0;
    virtual void setLastChosenColour(QV_Colour* colour) = 0;

    // --- Graphics.
    // The graphic of that name in the current theme's variant, else in the default variant; null when none.
    virtual QV_Graphic* findGraphic(const char* name) = 0;
    virtual void addGraphic(QV_Graphic* graphic) = 0;
    // The first graphic of the editor's list (the list goes on through each graphic's next).
    virtual QV_Graphic* getGraphicsRoot() = 0;
    // Whether controls take their graphic slots' "default..." graphics at construction.
    virtual bool usesDefaultGraphics() = 0;
    // The image folders the graphics come from: their count and each one's name.
    virtual int getGraphicsFolderCount() = 0;
    virtual std::string getGraphicsFolderName(int index) = 0;
    // The loaded theme's index, which picks a theme's variant of a drawing.
    virtual int32_t getCurrentThemeIndex() = 0;
    // In edit mode the graphic chosen last is offered to the next control edited.
    virtual QV_Graphic* getLastChosenGraphic() const = 0;
    virtual void setLastChosenGraphic(QV_Graphic* graphic) = 0;
    // The shape a shape editor showed last, shared by the editor's shape editors; null once the editor no longer
    // holds the graphic.
    virtual QV_Graphic* lastShownShape() = 0;
    virtual void setLastShownShape(QV_Graphic* shape) = 0;

    // --- Scale, gamma and drawing contexts.
    // Device pixels per point.
    virtual float getGUIScale() = 0;
    // The gamma index graphics are drawn with.
    virtual int32_t getGraphicsGamma() = 0;
    // The editor's own drawing context; null until the platform made one.
    virtual QV_Context* getDrawContext() = 0;
    // An offscreen drawing context of the rect's size; the caller owns it; null without a platform.
    virtual QV_Context* createDrawContext(QV_Rect* size) = 0;

protected:
    ~QV_DrawingResources() = default;
};
