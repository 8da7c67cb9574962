// What a fragment library's entry, exit and information procedures receive: the fragment being
// entered and its four data words, which the library may use as it likes while the fragment lives.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CFragment;

class CFragmentData : public CBaseObject {
public:
    explicit CFragmentData(CFragment* fragment = nullptr);
    CFragmentData(const CFragmentData&) = default;
    CFragmentData& operator=(const CFragmentData&) = default;
    ~CFragmentData() override = default;

    CFragment* Fragment() const { return m_fragment; }
    void SetFragment(CFragment* fragment);

    // The words live in the fragment; without a fragment they read 0 and writes are dropped.
    intptr_t Data0() const { return Word_(0); }
    intptr_t Data1() const { return Word_(1); }
    intptr_t Data2() const { return Word_(2); }
    intptr_t Data3() const { return Word_(3); }
    void SetData0(intptr_t value) { SetWord_(0, value); }
    void SetData1(intptr_t value) { SetWord_(1, value); }
    void SetData2(intptr_t value) { SetWord_(2, value); }
    void SetData3(intptr_t value) { SetWord_(3, value); }

private:
    intptr_t Word_(int index) const { return m_data ? m_data[index] : 0; }
    void SetWord_(int index, intptr_t value)
    {
        if (m_data)
            m_data[index] = value;
    }

    CFragment* m_fragment = nullptr;
    intptr_t* m_data = nullptr;
};
