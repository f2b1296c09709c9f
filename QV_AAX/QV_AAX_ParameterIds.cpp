/*
 * Converts an engine index to its hexadecimal host identifier and back, without loss for indices
 * from 0 to 0xfffffff.
 */
#include "QV_AAX/QV_AAX_ParameterIds.h"

#include <cstdio>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

std::string QV_AAX_ParameterIds::idText(int32_t publishedIndex) {
    // A 32-bit value needs at most eight hexadecimal digits and a terminator, so 16 bytes cannot
    // overflow.
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(publishedIndex));
    return text;
}

std::string QV_AAX_ParameterIds::idText(const QV_ParameterInfo& record) { return idText(record.publishedIndex); }

int32_t QV_AAX_ParameterIds::indexOf(const char* identifier) {
    uint32_t value = 0;
    // Seven digits keep the index positive; no engine has that many parameters.
    for (int digits = 0; identifier && digits < 7; ++identifier, ++digits) {
        const char c = *identifier;
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        // Each digit shifts the earlier ones up by 16: "2fz" gives 2, then 2 * 16 + 15 = 47, and
        // stops at the z.
        value = value * 16 + uint32_t(digit);
    }
    return int32_t(value);
}
