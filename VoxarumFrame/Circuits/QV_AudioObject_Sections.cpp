/*
 * Accepts a non-empty section name that is a proper prefix of shortName, or has its length and
 * differs at most in the last character.
 */
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

bool QV_AudioObject::acceptsModuleName(const char* sectionName) {
    size_t own = strnlen(shortName, kNameSize);
    size_t length = strlen(sectionName);
    if (length == 0) return false;
    if (length < own) return strncmp(shortName, sectionName, length) == 0;
    return length == own && strncmp(shortName, sectionName, length - 1) == 0;
}
