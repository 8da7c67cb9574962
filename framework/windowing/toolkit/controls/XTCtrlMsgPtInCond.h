// Admits the controls whose rectangle holds a point (canvas client coordinates, edges excluded).
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/windowing/toolkit/controls/XTCtrlMsgCond.h"

class CXTCtrlMsgPtInCond : public CXTCtrlMsgCond {
public:
    CXTCtrlMsgPtInCond(float x, float y)
        : m_point(x, y)
    {
    }

    bool CanSendMsg(CXTControl* control) override;

private:
    C2Vector m_point;
};
