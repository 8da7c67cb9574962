#include "platform/SystemClipboard.h"

#include "platform/ClipboardImage.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace px {

namespace {

// How long a paste waits for the selection's owner to answer.
constexpr int kAnswerMilliseconds = 2000;
// How often SDL's events are pumped while waiting.
constexpr int64_t kPumpMilliseconds = 5;

// The atoms of one display connection.
struct SAtoms {
    Atom clipboard = None;
    Atom targets = None;
    Atom bmp = None;
    Atom png = None;
    Atom incr = None;
    Atom property = None;

    void Intern(Display* display)
    {
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        targets = XInternAtom(display, "TARGETS", False);
        bmp = XInternAtom(display, "image/bmp", False);
        png = XInternAtom(display, "image/png", False);
        incr = XInternAtom(display, "INCR", False);
        property = XInternAtom(display, "T55_CLIPBOARD", False);
    }
};

// The owner side: a thread with a display connection of its own and an unmapped window that owns
// the selection and answers requests. The main thread hands it the forms and asks it, through a
// pipe, to take or give up the selection.
class COwner {
public:
    bool Start()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        m_atoms.Intern(m_display);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        // A request this thread cannot serve in one property is refused (no incremental transfer).
        const long words = XExtendedMaxRequestSize(m_display) ? XExtendedMaxRequestSize(m_display)
                                                              : XMaxRequestSize(m_display);
        m_maxBytes = size_t(words) * 4 - 1024;
        if (pipe(m_wake) != 0) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return false;
        }
        XFlush(m_display);
        m_thread = std::thread([this] { Run_(); });
        return true;
    }

    void Stop()
    {
        if (!m_display)
            return;
        Command_('q');
        m_thread.join();
        close(m_wake[0]);
        close(m_wake[1]);
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
        m_display = nullptr;
    }

    ::Window WindowId() const { return m_window; }

    // Takes the selection with the forms; false when the server gave it to nobody or to another.
    bool Offer(std::vector<uint8_t> bmp, std::vector<uint8_t> png)
    {
        {
            std::lock_guard lock(m_mutex);
            m_bmp = std::move(bmp);
            m_png = std::move(png);
        }
        return Command_('o');
    }

    void Withdraw() { Command_('r'); }

    // The forms while we own the selection.
    bool Forms(std::vector<uint8_t>& bmp)
    {
        std::lock_guard lock(m_mutex);
        if (!m_owned)
            return false;
        bmp = m_bmp;
        return true;
    }

private:
    bool Command_(char command)
    {
        std::unique_lock lock(m_mutex);
        const uint64_t ticket = ++m_asked;
        if (write(m_wake[1], &command, 1) != 1)
            return false;
        m_answered.wait(lock, [&] { return m_done >= ticket; });
        return m_owned;
    }

    void Run_()
    {
        const int fd = ConnectionNumber(m_display);
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle_(event);
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                continue;
            if (!(fds[1].revents & POLLIN))
                continue;
            char command = 0;
            if (read(m_wake[0], &command, 1) != 1)
                continue;
            bool owned = false;
            if (command == 'o') {
                XSetSelectionOwner(m_display, m_atoms.clipboard, m_window, CurrentTime);
                owned = XGetSelectionOwner(m_display, m_atoms.clipboard) == m_window;
            } else if (XGetSelectionOwner(m_display, m_atoms.clipboard) == m_window) {
                XSetSelectionOwner(m_display, m_atoms.clipboard, None, CurrentTime);
            }
            XFlush(m_display);
            {
                std::lock_guard lock(m_mutex);
                m_owned = owned;
                if (!owned) {
                    m_bmp.clear();
                    m_png.clear();
                }
                ++m_done;
            }
            m_answered.notify_all();
            if (command == 'q')
                return;
        }
    }

    void Handle_(XEvent& event)
    {
        if (event.type == SelectionClear && event.xselectionclear.selection == m_atoms.clipboard) {
            std::lock_guard lock(m_mutex);
            m_owned = false;
            m_bmp.clear();
            m_png.clear();
            return;
        }
        if (event.type != SelectionRequest)
            return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.display = m_display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        // Clients of the oldest conventions name no property: the target stands in for it.
        const Atom property = request.property == None ? request.target : request.property;
        {
            std::lock_guard lock(m_mutex);
            if (m_owned && request.selection == m_atoms.clipboard) {
                if (request.target == m_atoms.targets) {
                    // Format 32 properties are passed as longs.
                    const long targets[3] = {long(m_atoms.targets), long(m_atoms.bmp), long(m_atoms.png)};
                    XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
                    reply.property = property;
                } else if (request.target == m_atoms.bmp || request.target == m_atoms.png) {
                    const std::vector<uint8_t>& form = request.target == m_atoms.bmp ? m_bmp : m_png;
                    if (!form.empty() && form.size() <= m_maxBytes) {
                        XChangeProperty(m_display, request.requestor, property, request.target, 8,
                            PropModeReplace, form.data(), int(form.size()));
                        reply.property = property;
                    }
                }
            }
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    Display* m_display = nullptr;
    SAtoms m_atoms;
    ::Window m_window = None;
    size_t m_maxBytes = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    uint64_t m_asked = 0;
    uint64_t m_done = 0;
    bool m_owned = false;
    std::vector<uint8_t> m_bmp;
    std::vector<uint8_t> m_png;
};

// The reader side, on the main thread's own connection: asks the owner to convert the selection
// into a property of a window of ours and waits a bounded time for the answer.
class CReader {
public:
    bool Start()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        m_atoms.Intern(m_display);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XFlush(m_display);
        return true;
    }

    void Stop()
    {
        if (!m_display)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
        m_display = nullptr;
    }

    ::Window Owner() { return XGetSelectionOwner(m_display, m_atoms.clipboard); }
    const SAtoms& Atoms() const { return m_atoms; }

    // The selection converted to the target; false when the owner refused, took too long, or
    // answered with an incremental transfer.
    bool Convert(Atom target, std::vector<uint8_t>& out)
    {
        XDeleteProperty(m_display, m_window, m_atoms.property);
        XConvertSelection(m_display, m_atoms.clipboard, target, m_atoms.property, m_window, CurrentTime);
        XFlush(m_display);
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
        XEvent event;
        for (;;) {
            if (XCheckTypedWindowEvent(m_display, m_window, SelectionNotify, &event)) {
                if (event.xselection.target == target)
                    break;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // The owner may be SDL's own window in this process, which answers only while its
            // events are pumped.
            if (SDL_WasInit(SDL_INIT_VIDEO))
                SDL_PumpEvents();
            pollfd fd = {ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, int(std::min<int64_t>(left.count(), kPumpMilliseconds)));
            XPending(m_display);
        }
        if (event.xselection.property == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(m_display, m_window, m_atoms.property, 0, LONG_MAX / 4, True,
            AnyPropertyType, &type, &format, &count, &after, &data);
        bool ok = status == Success && data && type != m_atoms.incr && after == 0;
        if (ok) {
            // Format 32 arrives as longs.
            const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
            ok = unit != 0;
            if (ok)
                out.assign(data, data + count * unit);
        }
        if (data)
            XFree(data);
        return ok;
    }

    // The targets the owner offers; empty when it answers none.
    std::vector<Atom> Targets()
    {
        std::vector<uint8_t> bytes;
        std::vector<Atom> targets;
        if (!Convert(m_atoms.targets, bytes))
            return targets;
        for (size_t i = 0; i + sizeof(long) <= bytes.size(); i += sizeof(long)) {
            long atom = 0;
            std::memcpy(&atom, bytes.data() + i, sizeof(long));
            targets.push_back(Atom(atom));
        }
        return targets;
    }

private:
    Display* m_display = nullptr;
    SAtoms m_atoms;
    ::Window m_window = None;
};

struct SClipboard {
    // The answering thread must not outlive the process's static objects.
    ~SClipboard()
    {
        owner.Stop();
        reader.Stop();
    }

    bool decided = false;
    bool display = false;
    COwner owner;
    CReader reader;
    // The in-process clipboard: one picture, or one text when there is no SDL video.
    std::vector<uint8_t> dib;
    std::string text;
};

SClipboard& Board_()
{
    static SClipboard board;
    if (!board.decided) {
        board.decided = true;
        if (std::getenv("DISPLAY") && board.reader.Start()) {
            board.display = board.owner.Start();
            if (!board.display)
                board.reader.Stop();
        }
    }
    return board;
}

bool Has_(const std::vector<Atom>& targets, Atom atom)
{
    for (const Atom t : targets)
        if (t == atom)
            return true;
    return false;
}

} // namespace

bool ClipboardOnDisplay()
{
    return Board_().display;
}

bool ClipboardPutDib(const uint8_t* dib, size_t length)
{
    SClipboard& board = Board_();
    if (!board.display) {
        board.dib.assign(dib, dib + length);
        board.text.clear();
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetClipboardText("");
        return true;
    }
    std::vector<uint8_t> bmp;
    std::vector<uint8_t> png;
    if (!WrapBmpFile(dib, length, bmp))
        return false;
    // A depth PNG is not made for is offered as a bitmap only.
    if (!DibToPng(dib, length, png))
        png.clear();
    return board.owner.Offer(std::move(bmp), std::move(png));
}

bool ClipboardTakeDib(std::vector<uint8_t>& dib)
{
    SClipboard& board = Board_();
    if (!board.display) {
        if (board.dib.empty())
            return false;
        dib = board.dib;
        return true;
    }
    const ::Window owner = board.reader.Owner();
    if (owner == None)
        return false;
    std::vector<uint8_t> bytes;
    if (owner == board.owner.WindowId())
        return board.owner.Forms(bytes) && UnwrapBmpFile(bytes.data(), bytes.size(), dib);
    const std::vector<Atom> targets = board.reader.Targets();
    const SAtoms& atoms = board.reader.Atoms();
    if (Has_(targets, atoms.bmp) && board.reader.Convert(atoms.bmp, bytes)
        && UnwrapBmpFile(bytes.data(), bytes.size(), dib))
        return true;
    return Has_(targets, atoms.png) && board.reader.Convert(atoms.png, bytes)
        && PngToDib(bytes.data(), bytes.size(), dib);
}

bool ClipboardHasDib()
{
    SClipboard& board = Board_();
    if (!board.display)
        return !board.dib.empty();
    const ::Window owner = board.reader.Owner();
    if (owner == None)
        return false;
    std::vector<uint8_t> bytes;
    if (owner == board.owner.WindowId())
        return board.owner.Forms(bytes);
    const std::vector<Atom> targets = board.reader.Targets();
    return Has_(targets, board.reader.Atoms().bmp) || Has_(targets, board.reader.Atoms().png);
}

bool ClipboardPutText(const char* text)
{
    SClipboard& board = Board_();
    if (board.display)
        board.owner.Withdraw();
    board.dib.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return SDL_SetClipboardText(text) == 0;
    board.text = text ? text : "";
    return true;
}

std::string ClipboardText()
{
    SClipboard& board = Board_();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return board.text;
    std::string text;
    if (char* sdl = SDL_GetClipboardText()) {
        text = sdl;
        SDL_free(sdl);
    }
    return text;
}

void ClipboardShutdown()
{
    SClipboard& board = Board_();
    board.owner.Stop();
    board.reader.Stop();
    board.dib.clear();
    board.text.clear();
    board.display = false;
    board.decided = false;
}

} // namespace px
