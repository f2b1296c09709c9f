/*
 * Keeps, for each element, the list of colour and graphic slot names it needs, each with a pointer
 * to the int that receives the slot's number. Elements bind names first; the table then lists them
 * by index and writes the numbers back by name.
 */
#include "QV_View/Controls/Table/QV_ViewControl_Element.h"

#include <cstring>

namespace {

QV_ViewControl_Element::Binding makeElementBinding(const char* name, int* index) {
    QV_ViewControl_Element::Binding binding{};
    // The binding starts zeroed and at most 31 characters are copied, so a longer name is cut but
    // stays terminated. A null name is stored as an empty one.
    std::strncpy(binding.name, name ? name : "", QV_ViewControl_Element::kSlotNameSize - 1);
    binding.index = index;
    if (index) *index = -1;
    return binding;
}

bool storeElementIndex(std::vector<QV_ViewControl_Element::Binding>& bindings, const char* name, int index) {
    // The loop goes on after a match, so two members bound to one name both receive the index. A
    // binding without a target does not count as found.
    bool found = false;
    for (QV_ViewControl_Element::Binding& binding : bindings)
        if (name && std::strncmp(binding.name, name, QV_ViewControl_Element::kSlotNameSize) == 0 && binding.index) {
            *binding.index = index;
            found = true;
        }
    return found;
}

}  // namespace

const char* QV_ViewControl_Element::getGraphicName(int index) {
    // The pointer leads into the vector's own storage, so a later bindGraphic can invalidate it.
    return index >= 0 && index < int(graphicBindings.size()) ? graphicBindings[size_t(index)].name : nullptr;
}

const char* QV_ViewControl_Element::getColourName(int index) {
    return index >= 0 && index < int(colourBindings.size()) ? colourBindings[size_t(index)].name : nullptr;
}

bool QV_ViewControl_Element::setColourIndex(const char* name, int index) {
    return storeElementIndex(colourBindings, name, index);
}

bool QV_ViewControl_Element::setGraphicIndex(const char* name, int index) {
    return storeElementIndex(graphicBindings, name, index);
}

void QV_ViewControl_Element::bindColour(const char* name, int* index) {
    colourBindings.push_back(makeElementBinding(name, index));
}

void QV_ViewControl_Element::bindGraphic(const char* name, int* index) {
    graphicBindings.push_back(makeElementBinding(name, index));
}

QV_View_Property QV_ViewControl_Element::floatAttribute(const std::string& name, float* value, float minimum,
                                                        float maximum, float defaultValue, float step) {
    const std::string cut = name.substr(0, size_t(kAttributeNameLength));
    return QV_View_Property::floatValue(cut.c_str(), value, minimum, maximum, defaultValue, step);
}
