/*
 * Provides one shared recursive mutex, which its holder may lock again.
 */
#include "VoxarumFrame/Events/QV_CommandTables.h"

std::recursive_mutex& kQV_CommandMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
