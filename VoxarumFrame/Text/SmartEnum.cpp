#include "VoxarumFrame/Text/SmartEnum.h"

SmartEnum::SmartEnum(const std::string& name) : name_(name) {}

SmartEnum::~SmartEnum() = default;

SmartEnum* SmartEnum::findValue(const std::string& name) {
    if (!filled_) {
        fillValues();
        filled_ = true;
    }
    // std::string equality compares length first, then bytes, so embedded zeros and prefixes never match.
    for (SmartEnum* value : values_)
        if (value->name_ == name) return value;
    return nullptr;
}

void SmartEnum::addValue(SmartEnum* value) { values_.push_back(value); }
