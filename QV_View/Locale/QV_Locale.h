#pragma once
// The editor's translations: the string table of the current locale, read from that locale's archive
// ("<name>.krl-locale", a zip or a folder) in the product's Locale folder. A text's key is the text as the code
// spells it; a key the table lacks comes back unchanged and is logged.
//
// Texts come back by value: in development mode every look-up rereads the table, so a reference into it would
// not outlive the next look-up.
#include <memory>
#include <string>
#include <utility>

#include "QV_Files/Archives/QV_FileArchive.h"

class QV_GuiObjectHost;

class QV_Locale {
public:
    class Impl;
    // The text and whether it is to be translated.
    using TextRecord = std::pair<std::string, bool>;

    QV_Locale();
    ~QV_Locale();
    QV_Locale(const QV_Locale&) = delete;
    QV_Locale& operator=(const QV_Locale&) = delete;

    // Replaces any implementation made before. In development mode this builds the archives from the sources.
    void create(QV_GuiObjectHost* host);
    void destroy();

    // Makes the named locale current (an unknown name selects the first one) and loads its table. Without an
    // archive the editor shows an installation alert on its next tick.
    void set(const std::string& name);
    // The loaded archive of the current locale; null when there is none. The caller owns it.
    std::unique_ptr<QV_FileArchive::Reader> getReader();
    std::string translate(const std::string& key);
    static std::string translateIfNeeded(const TextRecord& record, QV_Locale* locale);

    Impl* impl() { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};
