/*
 * Runs script text against a small fake engine, so that tests can check results without real audio
 * objects. The machine asks the fake keyword manager for a path and gets an accessor or a method
 * object, which works on the value map of the shared FakeEngine. Results are then read from that
 * map, from the captured log or from the machine's variables. Teardown must happen once, either in
 * finish, which returns its log, or in the destructor.
 */
#include "tests/VoxarumFrame/Scripts/ScriptTestSupport.h"

#include <cstring>

FakeProperty::FakeProperty(FakeEngine& engine, std::string path, int kind) : engine_(engine), path_(std::move(path)) {
    valueKind = kind;
}

std::string FakeProperty::key() {
    // Building the key also records the access, so each getter and setter calls this exactly once.
    engine_.accesses.emplace_back(indexSlots, indexSlots + kPathComponents);
    if (path_.find('@') == std::string::npos) return path_;
    return path_ + "#" + std::to_string(indexSlots[0]);
}
// Looking up a key that was never set creates it with the value 0.
int32_t FakeProperty::getInt() { return int32_t(engine_.values[key()]); }
float FakeProperty::getFloat() { return engine_.values[key()]; }
void FakeProperty::setInt(int32_t value) { engine_.values[key()] = float(value); }
void FakeProperty::setFloat(float value) { engine_.values[key()] = value; }

FakeMethod::FakeMethod(FakeEngine& engine) : engine_(engine) {
    // The count includes the result letter: one result and three arguments.
    letterCount = 4;
    // Five bytes, so that the closing zero is copied too.
    memcpy(letters, "FFFI", 5);
}
float FakeMethod::getFloat(QV_MachineCompiler&) {
    engine_.values["mix.calls"] += 1;
    return arguments[0].f + arguments[1].f * float(arguments[2].i);
}
// Goes through getFloat, so calls with an int result are counted in "mix.calls" as well.
int32_t FakeMethod::getInt(QV_MachineCompiler& machine) { return int32_t(getFloat(machine)); }

QVM_ObjectProperty* FakeKeyWords::findObject(const char* path) {
    const std::string text = path;
    int kind = -1;
    if (text == "Osc.Gain" || text == "Mod@.Level") kind = 0;
    if (text == "Osc.Voices") kind = 1;
    if (kind < 0) return nullptr;
    auto* property = new FakeProperty(engine, text, kind);
    // Handed over to the keyword manager; nothing here deletes it.
    keepObject(property);
    return property;
}

QV_AudioObjectMethod* FakeKeyWords::findObjectMethod(const char* path) {
    if (std::string(path) != "Osc.mix") return nullptr;
    auto* method = new FakeMethod(engine);
    keepObject(method);
    return method;
}

ScriptRun::ScriptRun() { machine.initialise(&keywords); }
ScriptRun::~ScriptRun() {
    if (!finished_) machine.teardown();
}

int ScriptRun::section(const std::string& text, int line) { return machine.compileAndRun(text.c_str(), line, 0); }

bool ScriptRun::failedWith(int code) const {
    // The line break at the end keeps code 1 from matching code 12.
    return log.text().find(": Code " + std::to_string(code) + "\n") != std::string::npos;
}

float ScriptRun::floatValue(const char* name) const {
    const ScriptVariable* variable = machine.findVariable(name);
    // The value -999 marks an unknown name, so a missing variable does not look like a 0.
    return variable != nullptr ? const_cast<QV_MachineCompiler&>(machine).floatVariables()[variable->slot] : -999.0f;
}

int ScriptRun::intValue(const char* name) const {
    const ScriptVariable* variable = machine.findVariable(name);
    return variable != nullptr ? const_cast<QV_MachineCompiler&>(machine).intVariables()[variable->slot] : -999;
}

std::string ScriptRun::finish() {
    log.clear();
    machine.teardown();
    finished_ = true;
    return log.text();
}
