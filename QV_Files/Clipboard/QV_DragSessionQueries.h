#pragma once
// What a drop target asks of a drag session beyond its clipboard: the product the dragged items belong to and
// whether the modifier keys ask for a copy. Main thread only.
#include <optional>
#include <string>

namespace QV_DragDrop {

class Session;

// The first product a dragged item names; none when no item names one (files from other programs).
std::optional<std::string> getProductId(Session& session);
// The modifier keys held over the target ask for a copy.
bool asksForCopy(const Session& session);

}  // namespace QV_DragDrop
