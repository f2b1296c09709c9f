#pragma once
// A framework record that writes itself to and reads itself from a byte stream.

#include <istream>
#include <ostream>

class QV_Serializable {
public:
    // Overrides release what the record owns; records are values and usually own nothing.
    virtual ~QV_Serializable() = default;

    // Overrides return the number of bytes `write` produces for the record as it is now.
    virtual int getSerializedSize() const = 0;
    // Overrides write the record's stored fields in their fixed order and byte layout.
    virtual void write(std::ostream& stream) const = 0;
    // Overrides read what `write` wrote; on a bad or short stream they leave the record unchanged and
    // return false.
    virtual bool read(std::istream& stream) = 0;
};
