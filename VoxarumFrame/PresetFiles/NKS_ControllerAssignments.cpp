// Controller assignments of an NKS file from the engine's controller layout.
#include <stdexcept>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "VoxarumFrame/Midi/QV_ControllerLayout.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

void ControllerAssignmentChunk::createFromLayout(const std::vector<QV_ControllerLayoutPage>& layout) {
    pages.clear();
    for (const QV_ControllerLayoutPage& page : layout) {
        for (const QV_ControllerLayoutPageSection& section : page.getSectionsConst()) {
            if (section.getParameters().empty()) continue;
            std::vector<Slot> slots;
            for (const QV_ControllerLayoutParameter& parameter : section.getParameters()) {
                if (slots.size() == size_t(kQV_ControlsPerControllerPage)) break;
                Slot slot;
                if (const QV_ParameterInfo* record = parameter.getParameterInfo()) {
                    slot.used = true;
                    slot.id = record->publishedIndex;
                    slot.name = parameter.name;
                    QV_STD::printMessage("added %s to section %s on page %s", parameter.name.c_str(),
                                         section.getName().c_str(), page.getName().c_str());
                }
                if (slots.empty()) slot.section = section.getName();
                slots.push_back(std::move(slot));
            }
            slots.resize(size_t(kQV_ControlsPerControllerPage));
            pages.push_back(std::move(slots));
        }
    }
}

void ControllerAssignmentChunk::write(std::ostream& stream) const {
    msgpack::packer<std::ostream> packer(stream);
    packer.pack_map(1);
    packer.pack(std::string("ni8"));
    packer.pack_array(uint32_t(pages.size()));
    for (const std::vector<Slot>& page : pages) {
        if (page.size() > size_t(kQV_ControlsPerControllerPage))
            throw std::runtime_error("NKS controller page with more than eight slots");
        packer.pack_array(uint32_t(page.size()));
        for (const Slot& slot : page) {
            uint32_t fields = (slot.used ? 2u : 0u) + (slot.section.empty() ? 0u : 1u);
            packer.pack_map(fields);
            if (slot.used) {
                packer.pack(std::string("id"));
                packer.pack(slot.id);
                packer.pack(std::string("name"));
                packer.pack(slot.name);
            }
            if (!slot.section.empty()) {
                packer.pack(std::string("section"));
                packer.pack(slot.section);
            }
        }
    }
}
