#pragma once
// What a clipboard could do in a file folder of a preset list: the drag operations it offers there and the counts
// that choose the drop's feedback text. All zero: nothing can be done.
#include <cstdint>

namespace QV_Clipboard_Detail {

struct DropInfo {
    int32_t operations = 0;  // drag operations: 1 unpack packed folders, 2 move, 4 copy
    int64_t itemCount = 0;
    int64_t alreadyInFolder = 0;  // paths lying directly in the folder
    int64_t onSameVolume = 0;     // paths from elsewhere on the folder's volume
    int64_t packedFolders = 0;
    int64_t targetFolders = 0;  // folder items that are the folder itself
};

}  // namespace QV_Clipboard_Detail
