/*
 * Implements the reference counting, the creation functions, a process-wide table of bundles and
 * the XML writer for the CF value types. Values arrive as CFTypeRef, and the writer switches on
 * kind() to pick the static cast, so an object's kind must match its class. Dictionaries and
 * arrays recurse one level deeper for each entry. The bundle table is shared by all threads and is
 * reached only under its mutex.
 */
#include "Platform/CoreFoundation/CFTypes.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

// Relaxed order is enough, because the caller already holds a reference that keeps the object
// alive.
CFTypeRef CFRetain(CFTypeRef object) {
    if (object) object->refs_.fetch_add(1, std::memory_order_relaxed);
    return object;
}

// fetch_sub returns the count before the decrement, so 1 means this was the last reference. The
// acquire-release order makes other threads' earlier writes to the object visible before it is
// deleted.
void CFRelease(CFTypeRef object) {
    if (object && object->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

CFStringRef CFStringCreateWithCString(const char* text) { return text ? new CFString(text) : nullptr; }

CFURLRef CFURLCreateWithString(const char* text) {
    return text ? new CFString(text, CFObject::Kind::URL) : nullptr;
}

namespace {

std::mutex registeredBundlesMutex;
// Callers must hold registeredBundlesMutex for as long as they use the table or an iterator into
// it.
std::map<std::string, std::string>& registeredBundles() {
    static std::map<std::string, std::string> table;
    return table;
}

// Quotes stay as they are, since the text lands only between tags and not inside an attribute.
void escapeXmlInto(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

void base64XmlInto(std::string& out, const std::vector<uint8_t>& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left. The single byte 4D gives v = 4D0000, whose top digits are 19 and
    // 16, so the output is "TQ==".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

void writePropertyListValue(std::string& out, CFTypeRef value, int depth) {
    const std::string indent(size_t(depth), '\t');
    out += indent;
    // A null still writes a value, so that a key in a dictionary keeps its partner.
    if (!value) {
        out += "<string></string>\n";
        return;
    }
    switch (value->kind()) {
        case CFObject::Kind::String:
        case CFObject::Kind::URL:
            out += "<string>";
            escapeXmlInto(out, static_cast<CFStringRef>(value)->text);
            out += "</string>\n";
            break;
        case CFObject::Kind::Data:
            out += "<data>";
            base64XmlInto(out, static_cast<CFDataRef>(value)->bytes);
            out += "</data>\n";
            break;
        case CFObject::Kind::Number: {
            const auto* number = static_cast<CFNumberRef>(value);
            char text[64];
            // 17 significant digits bring back the same double when read. The longest integer line
            // takes 40 characters, so 64 bytes hold either form.
            if (number->isFloat)
                std::snprintf(text, sizeof text, "<real>%.17g</real>\n", number->real);
            else
                std::snprintf(text, sizeof text, "<integer>%" PRId64 "</integer>\n", number->integer);
            out += text;
            break;
        }
        case CFObject::Kind::Dictionary:
            out += "<dict>\n";
            // The map iterates in key order, so the output does not depend on the order of
            // insertion.
            for (const auto& [key, entry] : static_cast<CFDictionaryRef>(value)->entries) {
                out += indent + "\t<key>";
                escapeXmlInto(out, key);
                out += "</key>\n";
                writePropertyListValue(out, entry.get(), depth + 1);
            }
            out += indent + "</dict>\n";
            break;
        case CFObject::Kind::Array:
            out += "<array>\n";
            for (const auto& item : static_cast<CFArrayRef>(value)->items) writePropertyListValue(out, item.get(), depth + 1);
            out += indent + "</array>\n";
            break;
    }
}

}  // namespace

// Neither argument may be null, as both become std::string. Registering an identifier again
// replaces its URL.
void CFBundleRegister(const char* identifier, const char* url) {
    std::lock_guard<std::mutex> lock(registeredBundlesMutex);
    registeredBundles()[identifier] = url;
}

CFURLRef CFBundleCopyURLWithIdentifier(const char* identifier) {
    std::lock_guard<std::mutex> lock(registeredBundlesMutex);
    auto it = registeredBundles().find(identifier ? identifier : "");
    return it == registeredBundles().end() ? nullptr : CFURLCreateWithString(it->second.c_str());
}

std::string CFPropertyListWriteXML(CFPropertyListRef root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writePropertyListValue(out, root, 0);
    out += "</plist>\n";
    return out;
}
