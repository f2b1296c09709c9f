#pragma once
// A small CoreFoundation-like value model for the audio-unit layer: reference-counted strings, data, numbers,
// dictionaries (string keys), arrays and URLs, plus the XML property-list writer that saved states and preset
// files use. Objects are created with a count of 1; CFRelease at 0 deletes. Counting is atomic; the contents
// are not guarded, as with the real thing.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CFObject {
public:
    enum class Kind { String, Data, Number, Dictionary, Array, URL };
    explicit CFObject(Kind kind) : kind_(kind) {}
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;
    virtual ~CFObject() = default;
    Kind kind() const { return kind_; }

private:
    friend const CFObject* CFRetain(const CFObject*);
    friend void CFRelease(const CFObject*);
    Kind kind_;
    mutable std::atomic<int32_t> refs_{1};
};

using CFTypeRef = const CFObject*;
using CFPropertyListRef = CFTypeRef;
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);  // null is ignored

// Holds one reference; adopts a new object (count 1) or retains a borrowed one.
template <class T>
class CFRef {
public:
    CFRef() = default;
    static CFRef adopt(const T* object) { CFRef r; r.p_ = object; return r; }
    static CFRef retain(const T* object) { CFRetain(object); return adopt(object); }
    CFRef(const CFRef& other) : p_(other.p_) { if (p_) CFRetain(p_); }
    CFRef& operator=(const CFRef& other) { CFRef copy(other); std::swap(p_, copy.p_); return *this; }
    ~CFRef() { CFRelease(p_); }
    const T* get() const { return p_; }
    const T* operator->() const { return p_; }
    const T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    const T* p_ = nullptr;
};

class CFString : public CFObject {
public:
    explicit CFString(std::string text, Kind kind = Kind::String) : CFObject(kind), text(std::move(text)) {}
    std::string text;
};
using CFStringRef = const CFString*;
using CFURLRef = const CFString*;  // a URL is its text

class CFData : public CFObject {
public:
    CFData() : CFObject(Kind::Data) {}
    void append(const void* bytes, size_t size) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        this->bytes.insert(this->bytes.end(), b, b + size);
    }
    std::vector<uint8_t> bytes;
};
using CFDataRef = const CFData*;

class CFNumber : public CFObject {
public:
    explicit CFNumber(int64_t value) : CFObject(Kind::Number), isFloat(false), integer(value), real(double(value)) {}
    explicit CFNumber(double value) : CFObject(Kind::Number), isFloat(true), integer(int64_t(value)), real(value) {}
    int32_t asInt32() const { return isFloat ? int32_t(real) : int32_t(integer); }
    float asFloat() const { return isFloat ? float(real) : float(integer); }
    bool isFloat;
    int64_t integer;
    double real;
};
using CFNumberRef = const CFNumber*;

class CFDictionary : public CFObject {
public:
    CFDictionary() : CFObject(Kind::Dictionary) {}
    // Retains the value; replaces an entry of the same key.
    void set(const std::string& key, CFTypeRef value) { entries[key] = CFRef<CFObject>::retain(value); }
    CFTypeRef get(const std::string& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : it->second.get();
    }
    // The entry when it exists and has that kind.
    template <class T>
    const T* getAs(const std::string& key, Kind kind) const {
        CFTypeRef value = get(key);
        return value && value->kind() == kind ? static_cast<const T*>(value) : nullptr;
    }
    std::map<std::string, CFRef<CFObject>> entries;
};
using CFDictionaryRef = const CFDictionary*;
using CFMutableDictionaryRef = CFDictionary*;

class CFArray : public CFObject {
public:
    CFArray() : CFObject(Kind::Array) {}
    void append(CFTypeRef value) { items.push_back(CFRef<CFObject>::retain(value)); }
    std::vector<CFRef<CFObject>> items;
};
using CFArrayRef = const CFArray*;

CFStringRef CFStringCreateWithCString(const char* text);  // UTF-8; null gives null
CFURLRef CFURLCreateWithString(const char* text);

// Bundles known to the process by identifier (registered by whoever installs them); null when unknown.
void CFBundleRegister(const char* identifier, const char* url);
CFURLRef CFBundleCopyURLWithIdentifier(const char* identifier);  // a new reference

// The XML property-list form (version 1.0) of a string, data, number, dictionary or array tree.
std::string CFPropertyListWriteXML(CFPropertyListRef root);
