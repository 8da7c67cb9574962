// A spool environment whose subscribers are listed but never linked to its file: a purge drops their
// data, and their recreated procedure rebuilds it at the next hold.
#pragma once

#include "framework/spool/SpoolEnv.h"

class CDiscardEnv : public CSpoolEnv {
public:
    using CSpoolEnv::CSpoolEnv;
    ~CDiscardEnv() override = default;

    ESystemId Identify() const override { return kDiscardEnv; }
    bool Subscribe(CSubscriber* subscriber, const CSuParms& parms) override;
    bool Unsubscribe(CSubscriber* subscriber) override;
};
