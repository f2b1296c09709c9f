// The typed properties of the resize policy.
#include <algorithm>

#include "QV_View/Layout/QV_Layout.h"

namespace QV_Layout {

namespace {
// Describes the four policy fields as editable properties and appends them behind the properties a
// control supplies itself.
const QV_View_Property::NameCell kResizeTypeNames[] = {"Fixed", "Flexible", ""};
}  // namespace

int ResizeSetable::getResizeProperties(QV_View_Property* out) {
    using P = QV_View_Property;
    out[0] = P::integer("Resize Type H", &resizeTypeH, 0, 1, 0, kResizeTypeNames);
    out[1] = P::integer("Resize Type V", &resizeTypeV, 0, 1, 0, kResizeTypeNames);
    out[2] = P::floatValue("Weight H", &weightH, 1, 1000, 100, 1);
    out[3] = P::floatValue("Weight V", &weightV, 1, 1000, 100, 1);
    return kPropertyCount;
}

int ResizeSetable::appendResizeProperties(QV_View_Property* out, int index, const QV_View_Property* own,
                                          size_t ownCount) {
    // A null own turns the copy below into one of nothing, whatever count came with it.
    if (!own) ownCount = 0;
    std::copy_n(own, ownCount, out + index);
    const int next = index + int(ownCount);
    // For index 3 and two own properties the four land at out[5] to out[8], and 9 is answered.
    return next + getResizeProperties(out + next);
}

}  // namespace QV_Layout
