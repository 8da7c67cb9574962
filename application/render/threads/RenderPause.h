// Pausing a running render from another thread. The thread that renders marks the render running
// for as long as its passes run and calls RenderPausePoint between pixels or blocks; PauseRender,
// from any other thread, asks for a pause and holds the pause semaphore, on which the render then
// blocks until ResumeRender gives it back. The threaded render also holds its workers' lock while
// it waits, so that no worker takes a position during the pause.
#pragma once

// Asks the running render to pause and waits (up to 30 seconds) until it has; true when paused,
// and the render stays blocked until ResumeRender. False when no render runs, one is paused
// already, or the render did not reach a pause point in time (it then goes on).
bool PauseRender();
// Lets a paused render go on; nothing when none is paused.
void ResumeRender();

// The render thread's side: marks for the duration of its passes, and the pause point, which
// blocks while a pause asked for lasts. True when it paused: the caller recounts what is still to
// render.
void SetRenderRunning(bool running);
bool RenderRunning();
bool RenderPausePoint();

// Marks the render running for the length of a scope.
class CRenderRunningMark {
public:
    CRenderRunningMark() { SetRenderRunning(true); }
    ~CRenderRunningMark() { SetRenderRunning(false); }
    CRenderRunningMark(const CRenderRunningMark&) = delete;
    CRenderRunningMark& operator=(const CRenderRunningMark&) = delete;
};
// Whether a pause was asked for and not yet taken (the threaded render polls it).
bool RenderPauseRequested();
