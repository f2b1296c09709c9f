#pragma once
// The library's category tags as folders: "Tags" holds one folder per tag (grouped by the world builder), each
// listing the presets that carry its tag and tagging presets dropped on it; "[no Tags]" lists the presets without
// a category tag and clears the tags of presets dropped on it. A locked tag folder (the showcase) only lists.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/ComputedFolders/QV_PresetLibraryCountedFolder.h"

namespace QV_Tags {
struct Tag;
}

class PresetTagFolder : public PresetLibraryCountedFolder {
public:
    PresetTagFolder(int64_t tagId, const std::string& name, bool locked);
    // Named by the tag's first alternative name when asked for and present, else by its name.
    PresetTagFolder(const QV_Tags::Tag& tag, bool useAlternativeName, bool locked);

    bool isLocked() const { return locked; }

    // Adds the tag to dropped presets; the change operation (16) first clears the other tags of the tag's group.
    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    std::string getRemovePresetsText() override;
    void removePresets(const std::vector<PresetListItem*>& items) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    std::optional<int64_t> getTagId() const override { return tagId; }
    std::string getTypeName() const override;

private:
    // The tag that stands for its sub-group (the sub-group's first tag, named as the sub-group) lists every preset
    // of the sub-group, as a search for it finds them: "Pad" holds all the pads, also those tagged "Warm Pad".
    std::optional<std::pair<int64_t, int64_t>> listedRange(ModulePresetList& list) const;
    // The tag ids a change clears first: the tag's group, or for a sub-group every sub-group of its parent.
    std::optional<std::pair<int64_t, int64_t>> groupRange(ModulePresetList& list) const;

    int64_t tagId;
    bool locked;
};

// "Tags": a plain container whose hidden state is the browser preference.
class TagsParentFolder : public PresetVirtualFolder {
public:
    TagsParentFolder();
    void setHidden(bool hidden) override;
    bool isHidden() const override;
};

class PresetUntaggedFolder : public PresetLibraryCountedFolder {
public:
    // A preset is untagged when it carries no tag id above 19999.
    static const std::string untaggedCondition;

    PresetUntaggedFolder();

    // Removes every category tag from dropped presets that have one.
    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    std::string getTypeName() const override;
};
