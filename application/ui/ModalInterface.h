// The interface's commands are ignored while an outside dialog is up: the command function's
// modality level is one higher for the object's lifetime.
#pragma once

#include "application/ui/UICmFunction.h"

class CModalInterface {
public:
    explicit CModalInterface(CUICmFunction* cf)
        : m_cf(cf)
    {
        if (m_cf != nullptr)
            m_cf->SetModalityLevel(m_cf->ModalityLevel() + 1);
    }
    ~CModalInterface()
    {
        if (m_cf != nullptr)
            m_cf->SetModalityLevel(m_cf->ModalityLevel() - 1);
    }
    CModalInterface(const CModalInterface&) = delete;
    CModalInterface& operator=(const CModalInterface&) = delete;

private:
    CUICmFunction* m_cf;
};
