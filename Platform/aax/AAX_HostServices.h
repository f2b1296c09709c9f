#pragma once
// The host's assertion service: plug-in code reports a failed condition with its source, line and text, and
// goes on. The stand-in keeps the reports so that tests (and a future host) can read them.

#include <string>
#include <vector>

struct AAX_AssertionReport {
    std::string source;
    int line = 0;
    std::string condition;
};

namespace AAX_HostServices {

// Any thread; the report is kept in order of arrival.
void Assert(const char* source, int line, const char* condition);
// The reports since the last call, which empties the list.
std::vector<AAX_AssertionReport> TakeAssertions();

}  // namespace AAX_HostServices
