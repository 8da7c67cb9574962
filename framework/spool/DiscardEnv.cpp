/*
 * Lists a subscriber under its given procedure and priority if it is acceptable and the
 * environment valid; unsubscribing a null one returns false.
 */
#include "framework/spool/DiscardEnv.h"

#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

bool CDiscardEnv::Subscribe(CSubscriber* subscriber, const CSuParms& parms)
{
    if (!Acceptable_(subscriber) || !IsValid())
        return false;
    return SubscribeToSSCF(subscriber, parms.SSCFProc(), parms.Priority());
}

bool CDiscardEnv::Unsubscribe(CSubscriber* subscriber)
{
    return subscriber && RemoveFromSSCF(subscriber);
}
