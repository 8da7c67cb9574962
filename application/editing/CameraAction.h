// The placement of one camera together with its seven animated channels (orientation, bank, field
// of view, pan and zoom: tracks 7 to 13), its link (parent, link switches, path following) and the
// object it aims at before and after the change. Undo puts the before values back, redo the after values;
// keys are recorded only while the camera is the current one.
#pragma once

#include "application/editing/MatrixAction.h"
#include "application/math/3dVector.h"

#include <cstdint>

class C3dCamera;

class CCameraAction : public CMatrixAction {
public:
    struct SChannels {
        C3dVector m_angles;
        double m_values[6] = {};
    };

    struct SLink {
        C3dObject* m_pParent = nullptr;
        uint32_t m_nFlags = 0;
        uint8_t m_bLinkedChild = 0;
        C3dObject* m_pTrack = nullptr;
    };

    // Captures the camera without children and its channels as they stand before the change.
    explicit CCameraAction(C3dCamera* camera);

    // After the change: the changed-tracks words, the channels' and the link's new values.
    [[nodiscard]] int32_t Save();

    [[nodiscard]] int32_t Undo() override { return Apply_(m_before, m_linkBefore); }
    [[nodiscard]] int32_t Redo() override { return Apply_(m_after, m_linkAfter); }
    // Back at the time of the change the redone camera stands as the change left it: evaluating its
    // keys there would take back an edit made without recording keys.
    [[nodiscard]] int32_t SwitchTime() override;

    static void ReadChannels(const C3dCamera& camera, SChannels& out);
    static void WriteChannels(C3dCamera& camera, const SChannels& in);

private:
    [[nodiscard]] int32_t Apply_(const SChannels& channels, const SLink& link);
    // Moves the camera under the link's parent without touching its own matrices (they are local
    // to the parent and go back with the placement) and aims it at the link's track object; a
    // failed move leaves the camera where it was.
    [[nodiscard]] int32_t Relink_(const SLink& link);
    static SLink ReadLink_(const C3dCamera& camera);

    C3dCamera* m_pCamera = nullptr;
    SChannels m_before;
    SChannels m_after;
    SLink m_linkBefore;
    SLink m_linkAfter;
};
