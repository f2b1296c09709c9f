#pragma once
// The product's built-in default patch: what a reset to the default patch and a new patch with an author load.
// Its packed binary section carries the curve sets of the envelope and the oscillator as a fresh module makes
// them, so the patch always matches the curve code it ships with. Built once, on first use, and read-only
// from then on; safe to ask from any thread.

#include <cstdint>
#include <string>

namespace Pindra3_DefaultPatch {

// The patch text, NUL-terminated.
const char* text();
// Its length in characters, without the terminator.
int32_t length();

// The longest author text a stamped patch carries, in characters.
constexpr size_t kMaxAuthorCharacters = 128;

// The author as it may stand between the quotes of the patch's meta comment: no control characters and no
// comment end "*/", at most kMaxAuthorCharacters characters (never a cut UTF-8 sequence), then quotes and
// backslashes escaped as the patch writer escapes meta texts, so the reader gives the name back unchanged.
std::string sanitiseAuthor(const char* author);

// The default patch behind a meta block that names the author (sanitised); null gives the patch alone.
std::string stampedWithAuthor(const char* author);

}  // namespace Pindra3_DefaultPatch
