/*
 * Answers yes without looking at the control, so null is admitted too.
 */
#include "framework/windowing/toolkit/controls/XTCtrlMsgCond.h"

bool CXTCtrlMsgCond::CanSendMsg(CXTControl*)
{
    return true;
}
