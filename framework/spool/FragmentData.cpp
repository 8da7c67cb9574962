#include "framework/spool/FragmentData.h"

#include "framework/spool/Fragment.h"

CFragmentData::CFragmentData(CFragment* fragment)
{
    SetFragment(fragment);
}

void CFragmentData::SetFragment(CFragment* fragment)
{
    m_fragment = fragment;
    m_data = fragment ? fragment->Data() : nullptr;
}
