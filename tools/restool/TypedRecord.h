// The framework's typed records, written from named fields: 'canv', 'imca', 'hoca', 'elem', 'eset',
// 'posi', 'coel', 'Pnel', 'diel', 'imel' and 'txel'. A manifest names the fields it sets in any
// order; the others keep the record's defaults.
// The record is laid out in the machine's order and stored through the record's own storage
// procedure, then read back the way the framework reads it, so the tool never writes a record the
// reader refuses. The dump prints stored records field by field in the manifest's syntax.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct STypedField {
    // Kinds: 'i' signed words, 'u' unsigned words, 'x' bit words (shown in hex), 'f' 32-bit floats, 'c' one
    // AARRGGBB colour, 's' a NUL-terminated text of width bytes, 'b' bytes (0..255).
    const char* name;
    uint32_t offset;
    char kind;
    // Values of the field, or the text's width.
    uint32_t count;
};

class CTypedRecord {
public:
    // The record of the type, or null when the type has no typed form.
    static const CTypedRecord* Find(const std::string& type);

    const std::string& Type() const { return m_type; }
    // Fixed records: their size; the element set: its header's.
    uint32_t Size() const { return m_size; }
    bool IsSet() const { return m_set; }
    const std::vector<STypedField>& Fields() const { return m_fields; }
    const STypedField* Field(const std::string& name) const;
    // A record of the defaults, in the machine's order.
    std::string Defaults() const;

    // Native bytes into the stored form and back through the framework's reader; false with why.
    bool ToStored(std::string& bytes, std::string& why) const;
    // Stored bytes through the framework's reader into the machine's order; false with why.
    bool FromStored(std::string& bytes, std::string& why) const;
    // Prints the fields of a record in the machine's order, one manifest line each.
    void Print(const std::string& native, std::ostream& out) const;

private:
    CTypedRecord(std::string type, uint32_t size, bool set, std::vector<STypedField> fields);

    std::string m_type;
    uint32_t m_size = 0;
    bool m_set = false;
    std::vector<STypedField> m_fields;
};
