#pragma once
// Whether a type pair or a mode belongs to the NKS vocabulary of one NKS version (0 = 1.0, 1 = 1.5, 2 = 2.0) and
// product kind (isFX). The lists themselves come from the NKS code, which installs them once at start-up;
// until a list is installed nothing is known and every check answers false.
#include <string>

class NKS_KnownValues {
public:
    virtual ~NKS_KnownValues() = default;
    virtual bool isKnownType(const std::string& type, const std::string& subType, bool isFX, int version) const = 0;
    virtual bool isKnownMode(const std::string& mode, bool isFX, int version) const = 0;
};

// The lists the checks consult from now on (null: none); the previous ones are returned. Not owned: the lists
// outlive every check.
const NKS_KnownValues* NKS_setKnownValues(const NKS_KnownValues* values);

// False for a version other than 0, 1 and 2.
bool NKS_isKnownType(const std::string& type, const std::string& subType, bool isFX, int version);
// False for an empty mode and for a version other than 0, 1 and 2.
bool NKS_isKnownMode(const std::string& mode, bool isFX, int version);
