#pragma once
// A keyword manager with fake object paths, and a fixture that compiles and runs script sections with the log
// captured.
#include <map>
#include <string>
#include <vector>

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "support/LogCapture.h"

// Engine values that fake accessors read and write, keyed by path text; every access records its index slots.
struct FakeEngine {
    std::map<std::string, float> values;
    std::vector<std::vector<int16_t>> accesses;
};

class FakeProperty : public QVM_ObjectProperty {
public:
    FakeProperty(FakeEngine& engine, std::string path, int kind);
    int32_t getInt() override;
    float getFloat() override;
    void setInt(int32_t value) override;
    void setFloat(float value) override;

private:
    std::string key();
    FakeEngine& engine_;
    std::string path_;
};

// A method with letters "FFFI" (float result; float, float, int arguments): returns first + second * third, and remembers its arguments.
class FakeMethod : public QV_AudioObjectMethod {
public:
    explicit FakeMethod(FakeEngine& engine);
    float getFloat(QV_MachineCompiler& machine) override;
    int32_t getInt(QV_MachineCompiler& machine) override;

private:
    FakeEngine& engine_;
};

// Paths known to the fake: "Osc.Gain" (float), "Osc.Voices" (int), "Mod@.Level" (float, by index) and the
// method "Osc.mix".
class FakeKeyWords : public KeyWordMan {
public:
    FakeEngine engine;
    QVM_ObjectProperty* findObject(const char* path) override;
    QV_AudioObjectMethod* findObjectMethod(const char* path) override;
    bool readObjectValue(const char*, float*) override { return false; }
    bool writeObjectValue(const char*, float) override { return false; }
    int32_t getReadPosition() override { return 0; }
    void setReadPosition(int32_t) override {}
};

class ScriptRun {
public:
    ScriptRun();
    ~ScriptRun();
    // Compiles and runs one section; returns the characters read.
    int section(const std::string& text, int line = 1);
    bool failedWith(int code) const;
    bool compiled() const { return log.text().find("Error in Line") == std::string::npos; }
    float floatValue(const char* name) const;
    int intValue(const char* name) const;
    // The log after teardown (the variable dump).
    std::string finish();

    LogCapture log;
    FakeKeyWords keywords;
    QV_MachineCompiler machine;

private:
    bool finished_ = false;
};
