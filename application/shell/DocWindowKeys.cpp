#include "application/shell/DocWindow.h"

#include "application/editing/DragTranslation.h"
#include "framework/windowing/application/Appl.h"

void CDocWindow::DragConstraint(CDragTranslation& drag)
{
    // The constraint keys of the list come first, in their order; Y has two keys.
    static constexpr int32_t kByCommand[] = {4, 5, 5, 6};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_keyCommands.IsCommandKeyDown(i)) {
            drag.m_nConstraint = kByCommand[i];
            return;
        }
    CAppl* appl = CAppl::Appl();
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    const bool alt = appl != nullptr && appl->OptionDown() != 0;
    drag.m_nConstraint = control && alt ? 1 : alt ? 2 : control ? 3 : 0;
}
