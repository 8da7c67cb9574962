// The one way to make a pool object whose absence a caller must handle: the result says whether the
// pool had room, and the object is handed over only with kErrNone, so a request that ran out cannot
// be used as if it had not. Record storage never throws (CBaseRecord), so a plain new-expression
// yields null when memory runs out; this keeps that null from reaching a member access.
#pragma once

#include "framework/foundation/BaseRecord.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// kErrNone with made set to a new T built from args, or kErrMemory with made untouched.
template<typename T, typename... Args> [[nodiscard]] int32_t PoolCreate(T*& made, Args&&... args)
{
    static_assert(std::is_base_of_v<CBaseRecord, T>, "only pool records come back null");
    if (T* const object = new T(std::forward<Args>(args)...)) {
        made = object;
        return kErrNone;
    }
    return kErrMemory;
}

// The same for an owner (std::make_unique of a pool record gives an empty owner instead of throwing):
// kErrNone with made owning a new T, or kErrMemory with made untouched.
template<typename T, typename D, typename... Args>
[[nodiscard]] int32_t PoolCreateOwned(std::unique_ptr<T, D>& made, Args&&... args)
{
    T* object = nullptr;
    if (const int32_t code = PoolCreate(object, std::forward<Args>(args)...); code != kErrNone)
        return code;
    made.reset(object);
    return kErrNone;
}
