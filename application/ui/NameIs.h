// The one test of an element, group, class or message name against the name wanted. Names are
// compared byte for byte, case and all. A null name is no name at all: it matches nothing, not even
// another null, so a message without a group never passes for one whose group is missing too.
#pragma once

#include <cstddef>

[[nodiscard]] bool NameIs(const char* name, const char* wanted);

// The first row of a table keyed by element name (a member `name`) that is named name, by the rule
// above; null for none. Handlers keep such tables in the order their names were tested.
template<typename Row, size_t N> [[nodiscard]] const Row* FindNamed(const Row (&rows)[N], const char* name)
{
    for (const Row& row : rows)
        if (NameIs(name, row.name))
            return &row;
    return nullptr;
}
