// Reads outside bytes as the data of a control property ('0002') and of a scroll bar's bitmap names
// ('0003'). Each read must stay inside the data: the offset never passes the end and no name is
// longer than the data; a short read leaves the property's values as they were.
#include "framework/windowing/toolkit/controls/XTPropStream.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = uint32_t(size);

    CXTCtrlProperty ctrl(CRect(1, 2, 3, 4), 5);
    CXTPropStream stream;
    if (stream.Create(bytes, length) != 0) {
        if (size != 0)
            std::abort();
        return 0;
    }
    static_cast<void>(ctrl.OnReadRes(stream));
    const bool current = length >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 100;
    if (stream.Offset() > length || (!current && stream.Offset() > 4))
        std::abort();
    if ((!current || length < 8) && (ctrl.ControlRect().left != 2.0f || ctrl.ControlID() != 5))
        std::abort();
    if (current && length < 24 && ctrl.ControlID() != 5)
        std::abort();

    CXTScrollBarProp names;
    CXTPropStream again;
    static_cast<void>(again.Create(bytes, length));
    static_cast<void>(names.OnReadBmpNames(again));
    if (again.Offset() > length)
        std::abort();
    for (uint32_t r = 0; r < CXTScrollBarProp::kRegions; ++r)
        for (uint32_t s = 0; s < CXTScrollBarProp::kSettings; ++s) {
            const char* name = names.GetBmp(CXTScrollBarProp::ERgn(r), CXTScrollBarProp::ERgnSettings(s));
            if (!name || std::strlen(name) > size)
                std::abort();
        }
    return 0;
}
