/*
 * Stores a parameter's value only in normalized form and works out the real value through the
 * taper on each read. The typed setters convert through the taper and count in setCount, while the
 * two normalized setters store what they are given. Text passes through the display delegate
 * first, then the taper. The manager owns the parameters, and the dispatcher keeps a separate list
 * that pairs parameter ids with context fields.
 */
#pragma once
// "AAX-lite" parameters: one host parameter with its taper and display delegate, and the manager that keeps
// them in the order they were added. A step count of 0 is reported to the host's assertion service.

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/aax/AAX_DisplayDelegates.h"
#include "Platform/aax/AAX_HostServices.h"
#include "Platform/aax/AAX_Tapers.h"
#include "Platform/aax/AAX_Types.h"

class AAX_IParameter {
public:
    virtual ~AAX_IParameter() = default;
    virtual const AAX_CString& Identifier() const = 0;
    virtual const AAX_CString& Name() const = 0;
    virtual bool Automatable() const = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedValue(double value) = 0;
    // The host's update: the value changes without being announced again.
    virtual void UpdateNormalizedValue(double value) = 0;
    virtual void SetNumberOfSteps(uint32_t steps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual void SetType(AAX_EParameterType type) = 0;
    virtual AAX_EParameterType GetType() const = 0;
    virtual bool GetValueAsBool(bool* value) const = 0;
    virtual bool GetValueAsInt32(int32_t* value) const = 0;
    virtual bool GetValueAsFloat(float* value) const = 0;
    virtual bool SetValueWithBool(bool value) = 0;
    virtual bool SetValueWithInt32(int32_t value) = 0;
    virtual bool SetValueWithFloat(float value) = 0;
    virtual bool GetValueString(int32_t maxLength, AAX_CString* text) const = 0;
    virtual bool GetNormalizedValueFromString(const AAX_CString& text, double* normalized) const = 0;
    // How often the value was set from the plug-in side (engine to host).
    int32_t setCount = 0;
};

template <typename T>
class AAX_CParameter : public AAX_IParameter {
public:
    // Clones both delegates, so the caller may pass temporaries. The initialiser of normalized_
    // uses taper_, which works because taper_ is declared earlier and members are initialised in
    // declaration order. With a linear taper from 0 to 10, a default of 5 starts normalized_ at
    // 0.5.
    AAX_CParameter(const char* identifier, const char* name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                   const AAX_IDisplayDelegate<T>& display, bool automatable)
        : identifier_(identifier), name_(name), default_(defaultValue), taper_(taper.Clone()),
          display_(display.Clone()), automatable_(automatable), normalized_(taper_->RealToNormalized(defaultValue)) {}

    const AAX_CString& Identifier() const override { return identifier_; }
    const AAX_CString& Name() const override { return name_; }
    bool Automatable() const override { return automatable_; }
    T DefaultValue() const { return default_; }
    const AAX_IDisplayDelegate<T>& DisplayDelegate() const { return *display_; }
    // Rounding in the taper shows up here: over 0 to 10 in whole numbers, a normalized 0.34 gives
    // 3.4 and reads as 3, while normalized_ stays 0.34.
    T GetValue() const { return taper_->NormalizedToReal(normalized_); }

    double GetNormalizedValue() const override { return normalized_; }
    // Leaves setCount alone, unlike the typed setters. The value is kept as given; a linear taper
    // clamps it only when GetValue reads it.
    void SetNormalizedValue(double value) override { normalized_ = value; }
    void UpdateNormalizedValue(double value) override { normalized_ = value; }
    void SetNumberOfSteps(uint32_t steps) override {
        // Zero is reported but still stored, so code that divides by GetNumberOfSteps must check
        // for it.
        if (steps == 0) AAX_HostServices::Assert("AAX_CParameter", __LINE__, "0 < numSteps");
        steps_ = steps;
    }
    uint32_t GetNumberOfSteps() const override { return steps_; }
    void SetType(AAX_EParameterType type) override { type_ = type; }
    AAX_EParameterType GetType() const override { return type_; }

    bool GetValueAsBool(bool* value) const override { return (*value = GetValue() != T(0), true); }
    bool GetValueAsInt32(int32_t* value) const override { return (*value = int32_t(GetValue()), true); }
    bool GetValueAsFloat(float* value) const override { return (*value = float(GetValue()), true); }
    // True becomes the real value 1, not normalized 1: on a linear taper from 0 to 10 it stores
    // 0.1.
    bool SetValueWithBool(bool value) override { return setReal(T(value)); }
    bool SetValueWithInt32(int32_t value) override { return setReal(T(value)); }
    bool SetValueWithFloat(float value) override { return setReal(T(value)); }

    bool GetValueString(int32_t maxLength, AAX_CString* text) const override {
        return display_->ValueToString(GetValue(), maxLength, text);
    }
    bool GetNormalizedValueFromString(const AAX_CString& text, double* normalized) const override {
        T value{};
        // On failure the caller's normalized is left untouched. The parameter's own value does not
        // change in either case.
        if (!display_->StringToValue(text, &value)) return false;
        *normalized = taper_->RealToNormalized(value);
        return true;
    }

private:
    // Common end of the typed setters. A linear taper constrains the value first, so 15 on a range
    // of 0 to 10 stores 1.0. The count rises even when the value stays the same.
    bool setReal(T value) {
        normalized_ = taper_->RealToNormalized(value);
        ++setCount;
        return true;
    }

    AAX_CString identifier_, name_;
    T default_;
    std::unique_ptr<AAX_ITaperDelegate<T>> taper_;
    std::unique_ptr<AAX_IDisplayDelegate<T>> display_;
    bool automatable_;
    double normalized_;
    uint32_t steps_ = 128;
    AAX_EParameterType type_ = AAX_eParameterType_Continuous;
};

// Owns the parameters; position is the order of adding.
class AAX_CParameterManager {
public:
    // Takes ownership, so the object must come from new and must not be deleted elsewhere. Null is
    // ignored.
    void AddParameter(AAX_IParameter* parameter);
    int32_t NumParameters() const { return int32_t(parameters_.size()); }
    AAX_IParameter* GetParameter(int32_t position) const;
    AAX_IParameter* GetParameterByID(const char* identifier) const;
    void RemoveAllParameters();

private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters_;
    // Borrowed pointers into parameters_; change the two together.
    std::map<std::string, AAX_IParameter*> byId_;
};

// Which parameter's change is delivered to which field of the algorithm context.
class AAX_CPacketDispatcher {
public:
    void RegisterPacket(const char* parameterId, AAX_CFieldIndex field) { registrations.emplace_back(parameterId, field); }
    std::vector<std::pair<std::string, AAX_CFieldIndex>> registrations;
};
