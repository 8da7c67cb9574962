// The common checks of the host callback block and the helpers its callbacks share: the document
// window a handle names, the scene object a handle names, texts written out whole or not at all.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstddef>
#include <cstdint>

class C3dObject;
class CDocWindow;

namespace hostcb {

// Whether the caller runs on the program's main thread, the only one that may touch the document
// and the interface.
bool OnMainThread();
// Whether the object is a terrain, plain or symmetric.
bool IsTerrain(const C3dObject& object);
// The document window a document handle names: 10007 for null or a handle that is not the current
// document window, 10021 off the main thread.
[[nodiscard]] int32_t Window(void* document, CDocWindow*& window);
// An object handle that is an entry of the window's document: 10008 for null, 10021 for one that is
// not a scene object of the document, 10002 when the object system cannot be held.
[[nodiscard]] int32_t Object(CDocWindow& window, void* handle, C3dObject*& object);
// The entry of the document's object table at index, which must be below its count; 10002 when the
// table cannot be held.
[[nodiscard]] int32_t TableObject(CDocWindow& window, uint32_t index, C3dObject*& object);
// Both checks in their order.
[[nodiscard]] int32_t WindowObject(void* document, void* handle, CDocWindow*& window, C3dObject*& object);
// As WindowObject, and the object must be of the class (10021 otherwise).
[[nodiscard]] int32_t WindowObjectOfClass(
    void* document, void* handle, uint32_t classTag, CDocWindow*& window, C3dObject*& object);
// The text with its end into out of size bytes: 10024 when it does not fit (nothing written).
[[nodiscard]] int32_t CopyText(const char* text, char* out, size_t size);
// A program result as a plug-in result.
int32_t Result(int32_t code);

// A callback as a slot of the block.
template<typename F> QVHostCallback Slot(F* function)
{
    return reinterpret_cast<QVHostCallback>(function);
}

} // namespace hostcb
