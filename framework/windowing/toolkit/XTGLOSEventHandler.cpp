/*
 * Draws a toolkit canvas with OpenGL by replacing the create, paint and destroy steps of
 * CXTOSEventHandler. PostCreate runs the base step, then makes a rendering context on the surface
 * obtained from the canvas; OnPaint draws with that pair; OnDestroy, or failing that the
 * destructor, gives both back. A successful setup sets m_rc and m_dc together and a release clears
 * them together.
 */
#include "framework/windowing/toolkit/XTGLOSEventHandler.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "platform/GLRenderContext.h"
#include "platform/WindowSystem.h"

#include <GL/gl.h>

CXTGLOSEventHandler::~CXTGLOSEventHandler()
{
    // Still set here only if OnDestroy has not released it. Naming the class pins the call to this
    // version, since overrides in derived classes no longer apply during destruction.
    if (m_rc)
        static_cast<void>(CXTGLOSEventHandler::ReleaseOpenGL());
}

int32_t CXTGLOSEventHandler::PostCreate(CXTCanvas* canvas)
{
    if (!canvas || canvas != m_canvas)
        return kErrGeneric;
    if (CXTOSEventHandler::PostCreate(canvas) != kErrNone)
        return kErrGeneric;
    return SetupOpenGL();
}

int32_t CXTGLOSEventHandler::SetupOpenGL()
{
    if (!m_canvas)
        return kErrGeneric;
    m_dc = m_canvas->DrawingDest();
    m_rc = m_dc ? CGLRenderContext::Create(m_dc) : nullptr;
    if (!m_rc || !m_rc->MakeCurrent()) {
        delete m_rc;
        m_rc = nullptr;
        m_canvas->ReleaseDrawingDest(m_dc);
        m_dc = nullptr;
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTGLOSEventHandler::ReleaseOpenGL()
{
    if (!m_canvas || !m_rc)
        return kErrGeneric;
    CGLRenderContext::ReleaseCurrent();
    delete m_rc;
    m_rc = nullptr;
    m_canvas->ReleaseDrawingDest(m_dc);
    m_dc = nullptr;
    return kErrNone;
}

int32_t CXTGLOSEventHandler::OnDestroy(int32_t& result)
{
    const int32_t answer = CXTOSEventHandler::OnDestroy(result);
    // Without a canvas the base step leaves result unwritten, so it is set here. The release waits
    // until the base step has sent its destroy message, whose receivers may still use the
    // rendering context.
    result = 0;
    static_cast<void>(ReleaseOpenGL());
    return answer;
}

int32_t CXTGLOSEventHandler::OnPaint(int32_t& result)
{
    if (!m_canvas || !m_canvas->IsValid())
        return CMsgTarget::kNotHandled;
    const intptr_t window = m_canvas->DestWindow();
    tagRECT paint;
    const bool begun = px::BeginPaint(window, paint);
    CGfxContext* ctx = nullptr;
    if (m_rc && m_dc && m_canvas->GetContext(ctx) == kErrNone) {
        m_rc->MakeCurrent();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // With no depth test, later drawing covers earlier drawing, so the background message has
        // to go before the paint message.
        glDisable(GL_DEPTH_TEST);
        CXTBkgndPaintMsg bkgnd(*ctx, nullptr);
        static_cast<void>(XTSendMsg(m_canvas, bkgnd));
        CXTPaintMsg msg(*ctx, nullptr);
        static_cast<void>(XTSendMsg(m_canvas, msg));
        static_cast<void>(m_canvas->ReleaseContext(ctx));
        m_rc->Finish();
    }
    if (begun)
        px::EndPaint(window);
    result = 0;
    return 0;
}
