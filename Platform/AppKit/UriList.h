#pragma once
// text/uri-list, the form in which X11 programs drag and copy files: one URI a line (CR LF), '#' starting a
// comment. Only local file URIs ("file:///path" or "file://localhost/path") become paths; other URIs and lines
// that do not decode to an absolute path are skipped. Pure text work: no file is looked at.
#include <string>
#include <vector>

namespace Platform::AppKit {

std::vector<std::string> parseFileUriList(const std::string& text);
// One absolute path as a file URI, percent-encoded, without a line end.
std::string makeFileUri(const std::string& path);
// Each absolute path as a file URI, percent-encoded, each line ended by CR LF.
std::string makeFileUriList(const std::vector<std::string>& paths);

}  // namespace Platform::AppKit
