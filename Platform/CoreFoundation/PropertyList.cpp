/*
 * Finds the data stored under one key of a property list's top-level dictionary.
 * readDictionaryData looks at the first bytes and hands the input to the binary reader or to the
 * XML reader here, which parses with libxml2, walks the children of the dict as key and value
 * pairs and passes the matching text to decodeBase64. The result keeps "decoded" apart from
 * "data", so a caller can tell a missing key from unreadable input.
 */
#include "Platform/CoreFoundation/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

namespace QV_PropertyList {
namespace {

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct TextDeleter {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

bool isElement(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Answers the node itself when it is an element already, so callers pass node->next to move on.
// Skips the white space and comments between tags.
const xmlNode* nextElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64(const char* text, size_t length) {
    std::vector<uint8_t> out;
    out.reserve(length / 4 * 3);
    uint32_t bits = 0;
    int count = 0, padding = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int value = base64Value(c);
        // Once a '=' has been seen, a further digit makes the text invalid.
        if (value < 0 || padding > 0) return std::nullopt;
        bits = (bits << 6) | uint32_t(value);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single left-over digit carries six bits, less than a byte. Two digits carry 12 bits, of
    // which the low 4 are filler: "TQ==" gives 19 and 16, bits = 1232, and 1232 >> 4 is 4D. Three
    // digits carry 18 bits, with 2 of filler.
    if (padding > 2 || (count == 1)) return std::nullopt;
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return out;
}

DictionaryData readXMLDictionaryData(const uint8_t* bytes, size_t size, const char* key) {
    DictionaryData result;
    // The size cap also keeps the int(size) cast below in range. Input refused here leaves the
    // error empty.
    if (!bytes || !key || size == 0 || size > kMaxInputSize) return result;
    // No network, no entity expansion, no external DTD; errors stay out of the process's standard error.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // libxml2 keeps its last error between calls, so an old message could otherwise be reported
    // for this input.
    xmlResetLastError();
    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlReadMemory(reinterpret_cast<const char*>(bytes), int(size), nullptr, nullptr, options));
    if (!document) {
        const xmlError* error = xmlGetLastError();
        if (error && error->message) {
            result.error = error->message;
            while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == ' '))
                result.error.pop_back();
        }
        return result;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!isElement(root, "plist")) return result;
    const xmlNode* dictionary = nextElement(root->children);
    if (!isElement(dictionary, "dict")) return result;
    // Set before the search: a missing key or a value of another type still counts as decoded,
    // with no data.
    result.decoded = true;

    for (const xmlNode* node = nextElement(dictionary->children); node; node = nextElement(node->next)) {
        if (!isElement(node, "key")) continue;
        const xmlNode* value = nextElement(node->next);
        std::unique_ptr<xmlChar, TextDeleter> name(xmlNodeGetContent(node));
        if (name && std::strcmp(reinterpret_cast<const char*>(name.get()), key) == 0) {
            // The first matching key decides, and later duplicates are not looked at.
            if (!isElement(value, "data")) return result;
            std::unique_ptr<xmlChar, TextDeleter> text(xmlNodeGetContent(value));
            if (!text) {
                result.data.emplace();
                return result;
            }
            const char* encoded = reinterpret_cast<const char*>(text.get());
            result.data = decodeBase64(encoded, std::strlen(encoded));
            return result;
        }
        // Steps over the value, so the loop goes on at the next key. Only siblings are visited, so
        // keys of nested dictionaries are not matched.
        node = value;
        if (!node) break;
    }
    return result;
}

DictionaryData readDictionaryData(const uint8_t* bytes, size_t size, const char* key) {
    static const char kBinaryMagic[] = "bplist00";
    if (bytes && size >= 8 && std::memcmp(bytes, kBinaryMagic, 8) == 0)
        return readBinaryDictionaryData(bytes, size, key);
    return readXMLDictionaryData(bytes, size, key);
}

// Reads the XML form only and drops the error text.
std::optional<std::vector<uint8_t>> parseDictionary(const uint8_t* bytes, size_t size, const char* key) {
    return readXMLDictionaryData(bytes, size, key).data;
}

}  // namespace QV_PropertyList
