#pragma once
// What the info displays show: the texts of their first and second line, given by whoever has something to say
// (the drag in progress).
#include <string>

class QV_StringProvider {
public:
    virtual ~QV_StringProvider() = default;
    virtual std::string getInfoString() = 0;
    virtual std::string getInfo2String() = 0;
};
