#pragma once
// Host parameters are named by the engine's published index in lower-case hexadecimal ("1a" for 26).

#include <cstdint>
#include <string>

struct QV_ParameterInfo;

namespace QV_AAX_ParameterIds {

// Returned by value: host threads may ask concurrently.
std::string idText(int32_t publishedIndex);
std::string idText(const QV_ParameterInfo& record);
// The leading hexadecimal digits of the identifier; an identifier that starts otherwise reads as 0.
int32_t indexOf(const char* identifier);

}  // namespace QV_AAX_ParameterIds
