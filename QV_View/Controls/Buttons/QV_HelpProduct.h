#pragma once
// The product's own values behind the web button's help menu: the build's commit identifiers and number (fixed
// when the build is configured) and the maker's web addresses. An empty address leaves its entry out. Opening
// documents and folders goes through two replaceable openers so the editor's tests can record them instead of
// starting the desktop's opener.
#include <boost/filesystem/path.hpp>

namespace QV_HelpProduct {

struct BuildInfo {
    const char* branch;
    const char* shortCommit;  // 10 hexadecimal digits
    const char* fullCommit;   // 40 hexadecimal digits
    unsigned buildNumber;
};
const BuildInfo& buildInfo();

struct WebAddresses {
    const char* siteText;  // the web-site entry's text
    const char* home;
    const char* forum;
    const char* social;
    const char* socialSecond;
    const char* videos;
};
const WebAddresses& webAddresses();

using Opener = bool (*)(const boost::filesystem::path&);
// The system workspace (a document with its default application) and the file viewer (a folder).
extern Opener openDocument;
extern Opener showFolder;

}  // namespace QV_HelpProduct
