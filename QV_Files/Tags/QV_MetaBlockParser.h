#pragma once
// The one reader of the key-and-quoted-value grammar shared by preset meta blocks ("/*@Meta") and the
// tag-definition text. It walks the text once, copies nothing and reports what it finds to a delegate.
#include <cstddef>
#include <optional>
#include <string_view>

namespace QV_Parser {

// What a parse reports. Views point into the parsed text and live only during the call.
class Delegate {
public:
    virtual ~Delegate() = default;
    // The number given with a "Favourites" key.
    virtual void handleFavourites(int number) = 0;
    virtual void beginKey(std::string_view key) = 0;
    // A category token of a category list, with the alias written after its "/".
    virtual void beginCategory(std::string_view key, std::string_view category,
                               std::optional<std::string_view> alias) = 0;
    // One value; category is empty outside category lists. encoding: 3 UTF-8 ("/*@Meta"), 1 Mac OS Roman
    // ("/*@meta"), 0 no header (bytes as they are).
    virtual void addValue(std::string_view key, std::string_view category, std::string_view value,
                          std::optional<std::string_view> alias, int encoding) = 0;
    // The text ended normally; the result is not used.
    virtual bool finish() = 0;
    // True: a category holds one value only. Must answer without side effects.
    virtual bool categoryPerValue() = 0;
    // True: a text without a meta header is not read at all.
    virtual bool requiresMetaHeader() = 0;
    // Called with false for the key "CategoriesHidden".
    virtual void setDisplaysGroups(bool displays) = 0;
    // A delegate that keeps the "Favourites" number returns it; the parser never asks.
    virtual int getFavouriteCount() { return 0; }
};

// Reads the block at the start of the text (or the whole text when it has no header and the delegate allows
// that). False when a required header is missing, or when a text without header meets "*/"; true otherwise.
// Exceptions of the delegate pass through.
bool parse(std::string_view text, Delegate* delegate);

// The bytes the meta block at the start of the text takes: up to the first "*/" and the one byte after it (the
// line feed). 0 for a text without a header or without "*/".
size_t findMetaBlockEnd(std::string_view text);

}  // namespace QV_Parser
