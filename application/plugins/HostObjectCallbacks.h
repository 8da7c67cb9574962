// Slots 29-39, 72, 73, 84 and 85 of the host callback block: counting, finding, making and deleting
// the document's objects, their kinds, parameters and names.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

class C3dObject;
class CDocWindow;

void FillObjectCallbacks(QVHostCallbacks& block);

// The object out of the window's document without undo: its handles withdrawn, it unlinked and
// deleted and the tables rebuilt. A camera or the sun stays. 10023 when the object table does not
// hold it, 10002 when the table cannot be held, else 0.
[[nodiscard]] int32_t DeleteDocumentObject(CDocWindow& window, C3dObject* object);
