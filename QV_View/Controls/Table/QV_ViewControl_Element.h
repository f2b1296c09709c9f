#pragma once
// The base of a table's columns and toolbar buttons: each element names the colour and graphic slots it needs, and
// the table, which merges every element's slots into its own, writes the slot indices back through the element's
// bindings. The element then asks the table for the colour or graphic of its index.
#include <string>
#include <vector>

#include "QV_View/Objects/QV_View_Property.h"

class QV_Colour;
class QV_Graphic;
class QV_View_AbstractTableControl;

class IView_GraphicInfoProvider {
public:
    virtual ~IView_GraphicInfoProvider() = default;
    virtual int getNumGraphics() = 0;
    // Null beyond the count.
    virtual const char* getGraphicName(int index) = 0;
};

class IView_ColourInfoProvider {
public:
    virtual ~IView_ColourInfoProvider() = default;
    virtual int getNumColours() = 0;
    // Null beyond the count.
    virtual const char* getColourName(int index) = 0;
};

class QV_ViewControl_Element : public IView_GraphicInfoProvider, public IView_ColourInfoProvider {
public:
    static constexpr int kSlotNameSize = 32;
    // Attribute names of elements are cut to this many characters.
    static constexpr int kAttributeNameLength = 30;

    struct Binding {
        char name[kSlotNameSize];
        int* index;
    };

    QV_ViewControl_Element() = default;
    ~QV_ViewControl_Element() override = default;
    QV_ViewControl_Element(const QV_ViewControl_Element&) = delete;
    QV_ViewControl_Element& operator=(const QV_ViewControl_Element&) = delete;

    // Writes the element's attribute descriptors and answers how many; `out` has room for
    // iView_PropertyInterface::kMaxProperties.
    virtual int getAttributeNames(QV_View_Property* out) = 0;
    int getNumGraphics() override { return int(graphicBindings.size()); }
    const char* getGraphicName(int index) override;
    int getNumColours() override { return int(colourBindings.size()); }
    const char* getColourName(int index) override;

    // Stores the slot index in the binding of that name; false when the element has no such binding.
    bool setColourIndex(const char* name, int index);
    bool setGraphicIndex(const char* name, int index);

    // A float attribute of the element, its name cut to kAttributeNameLength characters.
    static QV_View_Property floatAttribute(const std::string& name, float* value, float minimum, float maximum,
                                           float defaultValue, float step);

protected:
    // The element's constructor binds each slot name to one of its int members (-1 until the table binds it).
    void bindColour(const char* name, int* index);
    void bindGraphic(const char* name, int* index);

    std::vector<Binding> colourBindings;
    std::vector<Binding> graphicBindings;
};
