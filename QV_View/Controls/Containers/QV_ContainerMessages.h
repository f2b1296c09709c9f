#pragma once
// The message numbers the containers exchange with their children, their owners and the edit menus.
#include <cstdint>

namespace QV_ContainerMessage {
inline constexpr uint32_t kUnitState = 36;          // data: a unit name; argument: close, open or select
inline constexpr uint32_t kLayerSelected = 46;      // argument: the unit selected
inline constexpr uint32_t kEmbedReply = 60;         // argument: the layer mask to embed the sender with
inline constexpr uint32_t kModuleSelected = 79;     // data: a name; argument 1 selected, 0 left
inline constexpr uint32_t kMemberRenamed = 100;     // data: the member's new name
inline constexpr uint32_t kAttributeChanged = 110;  // data: the address of the member changed
inline constexpr uint32_t kContentDirection = 203;  // argument: 0 vertical, 1 horizontal
}  // namespace QV_ContainerMessage
