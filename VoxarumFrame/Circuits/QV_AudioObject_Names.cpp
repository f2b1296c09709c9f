// Names of modules: short-name matching, base names, aliases, look-ups and modulation-source names.
#include <cctype>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

size_t trailingDigits(const char* text, size_t length) {
    size_t count = 0;
    while (count < length && std::isdigit(static_cast<unsigned char>(text[length - 1 - count]))) ++count;
    return count;
}

// Pre-order over a module, its subtree and its following siblings; siblings are walked, not recursed into.
template <typename Match>
QV_AudioObject* findInTree(QV_AudioObject* start, Match matches) {
    for (QV_AudioObject* module = start; module; module = module->nextModule()) {
        if (matches(module)) return module;
        if (QV_AudioObject* child = module->firstChildModule())
            if (QV_AudioObject* found = findInTree(child, matches)) return found;
    }
    return nullptr;
}

}  // namespace

bool QV_AudioObject::matchesShortName(const char* text) {
    if (!text) return false;
    size_t n = strnlen(text, kNameSize);
    // One character less for equally long names, so that numbered modules of one kind match each other.
    if (n == strnlen(shortName, kNameSize)) n = n > 0 ? n - 1 : 0;
    return n == 0 || strncmp(shortName, text, n) == 0;
}

std::string QV_AudioObject::getBaseName() {
    size_t shortLength = strnlen(shortName, kNameSize);
    size_t nameLength = strnlen(name, kNameSize);
    size_t digits = trailingDigits(name, nameLength);
    // A name that is empty or all digits says nothing about the instance number; the short name's own
    // trailing digits are taken instead.
    if (nameLength == 0 || digits == nameLength) digits = trailingDigits(shortName, shortLength);
    size_t kept = digits < shortLength ? shortLength - digits : 0;
    return std::string(shortName, kept);
}

bool QV_AudioObject::compareShortNameWithBaseName() {
    return getBaseName() != std::string(shortName, strnlen(shortName, kNameSize));
}

std::string QV_AudioObject::getShortNameWithoutFirstDigit() {
    std::string text(shortName, strnlen(shortName, kNameSize));
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            text.erase(i, 1);
            break;
        }
    }
    return text;
}

const char* QV_AudioObject::getLongName() const {
    if (strnlen(name, kNameSize) <= 2) return name;
    const char* colon = strchr(name, ':');
    if (!colon) return name;
    const char* longName = colon + 1;
    if (*longName == ' ') ++longName;
    return longName;
}

bool QV_AudioObject::addAlias(const char* alias) {
    // Readers stop at the first empty name, so an unnamed helper cannot carry aliases.
    if (!alias || !alias[0] || !shortName[0]) return false;
    size_t aliasLength = strlen(alias);
    if (aliasLength > kShortNameMax) {
        QV_STD::printMessage("QV_AudioObject::addAlias: alias \"%s\" of %s is longer than 7 characters and is cut",
                             alias, name);
        aliasLength = kShortNameMax;
    }
    // Behind the short name and every alias so far; the list must still end with an empty name inside the field.
    size_t position = strnlen(shortName, kNameSize) + 1;
    while (position < kNameSize && shortName[position] != 0)
        position += strnlen(shortName + position, kNameSize - position) + 1;
    if (position + aliasLength + 1 >= kNameSize) {
        QV_STD::printMessage("QV_AudioObject::addAlias: no room for alias \"%s\" of %s", alias, name);
        return false;
    }
    memcpy(shortName + position, alias, aliasLength);
    shortName[position + aliasLength] = 0;
    shortName[position + aliasLength + 1] = 0;
    hasAliases = 1;
    return true;
}

QV_AudioObject* QV_AudioObject::findModuleByFullName(const char* fullName) {
    if (!fullName) return nullptr;
    return findInTree(this, [&](QV_AudioObject* m) { return strncmp(m->name, fullName, kNameSize) == 0; });
}

QV_AudioObject* QV_AudioObject::findModuleByShortName(const char* text) {
    if (!text) return nullptr;
    return findInTree(this, [&](QV_AudioObject* m) { return strncmp(m->shortName, text, kNameSize) == 0; });
}

QV_AudioObject* QV_AudioObject::findModuleById(int32_t id) {
    return findInTree(this, [&](QV_AudioObject* m) { return m->moduleId == id; });
}

void QV_AudioObject::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    memset(slot->name, 0, sizeof slot->name);
    if (numModSources < 2) QV_STD::snprintf(slot->name, sizeof slot->name, "%s", getLongName());
    else QV_STD::snprintf(slot->name, sizeof slot->name, "%s %d", getLongName(), output);
    slot->code = QV_ModSourceName::kCodeGeneric;
    slot->lastValue = 1;
}
