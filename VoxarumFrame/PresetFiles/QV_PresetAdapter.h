#pragma once
// A translator the patch reader uses for patches written by another product; found by that product's name. The
// reader calls it at fixed points of a load and relies on nothing else; an adapter that changes nothing keeps
// the defaults below.

#include <cstddef>

class QV_PresetAdapter {
public:
    virtual ~QV_PresetAdapter() = default;
    // Overrides return the product name (NUL-terminated) whose patches they translate.
    virtual const char* getProductName() const = 0;

    // Renames a module section in place (the buffer holds `capacity` bytes); true when the parameter names of the
    // section need renaming too.
    virtual bool renameModuleSection(char* name, size_t capacity) { return false; }
    // The name to use for a parameter line of a renamed section; `name` itself when nothing changes.
    virtual const char* renameParameter(const char* name, const char* valueText) { return name; }
    // Called once after the last line, while the state is being applied.
    virtual void finish() {}
    // Whether the foreign product resets unmentioned parameters; valid after prepare().
    virtual bool hasDefaults() { return true; }
    virtual void prepare() {}
    virtual void setPatchVersion(int version) {}
};
