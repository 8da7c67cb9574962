// A window's text fields, owned: made from creation records, shown, hidden and repainted together.
#pragma once

#include "framework/foundation/DynTable.h"

#include <cstdint>

class CiRect;
class CTextEdit;
class CTextEditCreation;

class CTextEditTable : public CDynTable<CTextEdit*> {
public:
    explicit CTextEditTable(uint32_t growBy = 32);
    CTextEditTable(const CTextEditTable&) = delete;
    CTextEditTable& operator=(const CTextEditTable&) = delete;
    ~CTextEditTable() override;

    // 0 with the new field, or 9 with none (no field made or no room in the table).
    [[nodiscard]] int32_t CreateEdit(const CTextEditCreation& creation, CTextEdit*& edit);
    // 16 for an index at or past the count, else 0.
    [[nodiscard]] int32_t HideEdit(uint32_t index);
    [[nodiscard]] int32_t ShowEdit(uint32_t index);
    [[nodiscard]] int32_t HideAll();
    [[nodiscard]] int32_t ShowAll();
    [[nodiscard]] int32_t DeleteAll();
    // Every shown field that meets the rectangle (all for null) is repainted with its text
    // selected; false for an empty table.
    bool Redraw(const CiRect* rect);
};
