#include "QV_View/Controls/Host/QV_EditorCommands.h"

#include <cstring>
#include <string_view>

#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {
// Written out rather than computed: 0.4f + 0.1f * n and 0.5f + 0.1f * n land a bit off these for some sizes, and
// the editor must open again at exactly the size that was chosen.
constexpr float kEditorSizeScales[QV_EditorCommands::kEditorSizeCount] = {
    0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
static_assert(kQV_GuiSizeNames.size() == size_t(QV_EditorCommands::kEditorSizeCount));
}  // namespace

float QV_EditorCommands::editorSizeScale(int32_t index) {
    return index >= 0 && index < kEditorSizeCount ? kEditorSizeScales[index] : 1.0f;
}

int32_t QV_EditorCommands::editorSizeIndex(const char* name) {
    if (!name) return -1;
    for (int32_t index = 0; index < kEditorSizeCount; ++index) {
        // The table's fields are read no further than the field.
        const char(&field)[32] = kQV_GuiSizeNames.names[size_t(index)];
        if (std::string_view(field, strnlen(field, sizeof field)) == name) return index;
    }
    return -1;
}
