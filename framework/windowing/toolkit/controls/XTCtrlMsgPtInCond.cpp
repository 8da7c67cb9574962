/*
 * Hands the stored point to the control's own hit test and refuses null.
 */
#include "framework/windowing/toolkit/controls/XTCtrlMsgPtInCond.h"

#include "framework/windowing/toolkit/controls/XTControl.h"

bool CXTCtrlMsgPtInCond::CanSendMsg(CXTControl* control)
{
    return control && control->PtInControl(m_point);
}
