// The pop-up of the image library's type list: the caller's label, a "-" entry, then one entry per
// image type. It gives back the chosen type's description, extension and save option. A test answers
// in place of a person.
#pragma once

#include "framework/foundation/2iVector.h"

#include <cstdint>
#include <string>
#include <vector>

class CImLink_TypeListPopup {
public:
    // Given the entries' texts, answers the 1-based position chosen, 0 for none.
    using Answerer = int32_t (*)(const std::vector<std::string>& entries);
    static void SetAnswerer(Answerer answerer);

    explicit CImLink_TypeListPopup(const char* label);

    // Shows the pop-up at a desktop point over window. 0 with the chosen type; 24 (outs empty) when
    // nothing was chosen or the pop-up cannot open.
    [[nodiscard]] int32_t Run(intptr_t window, const C2iVector& at, std::string& description,
        std::string& extension, int32_t& option);

private:
    std::string m_label;
};
