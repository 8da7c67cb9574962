// The one test of an element, group, class or message name against the name wanted. Names are
// compared byte for byte, case and all. A null name is no name at all: it matches nothing, not even
// another null, so a message without a group never passes for one whose group is missing too.
#pragma once

[[nodiscard]] bool NameIs(const char* name, const char* wanted);
