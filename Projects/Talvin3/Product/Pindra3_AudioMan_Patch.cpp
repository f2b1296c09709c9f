// Loading the built-in default patch.
#include <string>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"

void Pindra3_AudioMan::resetToDefaultPatch() {
    QV_AudioMan::resetToDefaultPatch();
    // Handed over with its terminator, as a stored state is.
    setStateInfo(Pindra3_DefaultPatch::text(), Pindra3_DefaultPatch::length() + 1, 0);
}

void Pindra3_AudioMan::loadInitPatchWithAuthor(void* author) {
    if (!isProduct()) return;
    // The author comes from the editor or a wrapper: stampedWithAuthor keeps it from closing the meta comment.
    const std::string patch = Pindra3_DefaultPatch::stampedWithAuthor(static_cast<const char*>(author));
    setStateInfo(patch.data(), int32_t(patch.size()), 0);
}
