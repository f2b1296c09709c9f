#pragma once
// A converter for patch texts of another product that this plug-in can import. The audio manager keeps one per
// foreign product; the patch text reader calls it at fixed points of a load and relies on nothing else.

#include <cstddef>

class QV_PresetAdapter {
public:
    virtual ~QV_PresetAdapter() = default;

    // Renames a module section in place (the buffer holds `capacity` bytes); true when the parameter names of the
    // section need renaming too.
    virtual bool renameModuleSection(char* name, size_t capacity) = 0;
    // The name to use for a parameter line of a renamed section; `name` itself when nothing changes.
    virtual const char* renameParameter(const char* name, const char* valueText) = 0;
    // Called once after the last line, while the state is being applied.
    virtual void finish() = 0;
    // Whether the foreign product resets unmentioned parameters; valid after prepare().
    virtual bool hasDefaults() = 0;
    virtual void prepare() = 0;
    virtual void setPatchVersion(int version) = 0;
};
