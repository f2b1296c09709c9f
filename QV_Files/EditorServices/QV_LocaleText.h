#pragma once
// Alert texts are locale keys with named placeholders, filled in after translation.
#include <initializer_list>
#include <string>
#include <utility>

class QV_EditorServices;

// The locale text of key with its named placeholders filled in; the untranslated key when the translation does
// not format.
std::string localeText(QV_EditorServices* host, const std::string& key,
                       std::initializer_list<std::pair<const char*, std::string>> arguments);
