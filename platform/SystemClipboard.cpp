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
// The most a paste takes in: a bitmap of the largest picture the clipboard accepts (2^26 pixels of
// 32 bits) with its headers and colour table.
constexpr size_t kMaxTransferBytes = (size_t(1) << 28) + 65536;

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
        // A form larger than one request goes out incrementally, in pieces of that size.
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
        m_transfers.clear();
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

    // An incremental transfer (the convention's INCR): the property first holds the size as an
    // INCR value; each time the requestor deletes it the next piece goes in, and an empty piece
    // ends the transfer. The transfer keeps its own copy, so a new selection does not cut it off.
    struct STransfer {
        ::Window requestor = None;
        Atom property = None;
        Atom target = None;
        std::vector<uint8_t> bytes;
        size_t sent = 0;
    };

    void BeginIncremental_(::Window requestor, Atom property, Atom target, const std::vector<uint8_t>& form)
    {
        // A second request on the same property starts over.
        std::erase_if(m_transfers,
            [&](const STransfer& t) { return t.requestor == requestor && t.property == property; });
        XSelectInput(m_display, requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = long(std::min<size_t>(form.size(), LONG_MAX));
        XChangeProperty(m_display, requestor, property, m_atoms.incr, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&size), 1);
        m_transfers.push_back(STransfer {requestor, property, target, form, 0});
    }

    void Continue_(const XPropertyEvent& event)
    {
        if (event.state != PropertyDelete)
            return;
        for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
            if (it->requestor != event.window || it->property != event.atom)
                continue;
            const size_t piece = std::min(m_maxBytes, it->bytes.size() - it->sent);
            XChangeProperty(m_display, it->requestor, it->property, it->target, 8, PropModeReplace,
                it->bytes.data() + it->sent, int(piece));
            it->sent += piece;
            if (piece == 0) {
                // The empty piece went out: the requestor's window is no longer watched.
                const ::Window requestor = it->requestor;
                m_transfers.erase(it);
                if (std::none_of(m_transfers.begin(), m_transfers.end(),
                        [&](const STransfer& t) { return t.requestor == requestor; }))
                    XSelectInput(m_display, requestor, NoEventMask);
            }
            XFlush(m_display);
            return;
        }
    }

    void Handle_(XEvent& event)
    {
        if (event.type == PropertyNotify) {
            Continue_(event.xproperty);
            return;
        }
        if (event.type == DestroyNotify) {
            std::erase_if(
                m_transfers, [&](const STransfer& t) { return t.requestor == event.xdestroywindow.window; });
            return;
        }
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
                    } else if (!form.empty() && request.requestor != m_window) {
                        BeginIncremental_(request.requestor, property, request.target, form);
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
    // Incremental transfers under way; only the answering thread touches them.
    std::vector<STransfer> m_transfers;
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
        // The pieces of an incremental transfer are announced as new values of our property.
        XSelectInput(m_display, m_window, PropertyChangeMask);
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

    // The selection converted to the target, whole or through an incremental transfer; false when
    // the owner refused, took too long for the answer or for a piece, or sent more than a paste
    // takes in.
    bool Convert(Atom target, std::vector<uint8_t>& out)
    {
        XDeleteProperty(m_display, m_window, m_atoms.property);
        XConvertSelection(m_display, m_atoms.clipboard, target, m_atoms.property, m_window, CurrentTime);
        XFlush(m_display);
        XEvent event;
        if (!Wait_([&] {
                while (XCheckTypedWindowEvent(m_display, m_window, SelectionNotify, &event))
                    if (event.xselection.target == target)
                        return true;
                return false;
            }))
            return false;
        if (event.xselection.property == None)
            return false;
        Atom type = None;
        if (!Take_(type, out) || type == None)
            return false;
        if (type != m_atoms.incr)
            return true;
        // Taking the INCR value deleted the property, which asks for the first piece.
        out.clear();
        for (;;) {
            const bool arrived = Wait_([&] {
                while (XCheckTypedWindowEvent(m_display, m_window, PropertyNotify, &event))
                    if (event.xproperty.atom == m_atoms.property && event.xproperty.state == PropertyNewValue)
                        return true;
                return false;
            });
            std::vector<uint8_t> piece;
            const bool taken = arrived && Take_(type, piece);
            // The new value of the INCR property itself, taken already, is announced too.
            if (taken && type == None)
                continue;
            if (!taken || out.size() + piece.size() > kMaxTransferBytes) {
                XDeleteProperty(m_display, m_window, m_atoms.property);
                XFlush(m_display);
                out.clear();
                return false;
            }
            if (piece.empty())
                return true;
            out.insert(out.end(), piece.begin(), piece.end());
        }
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
    // Waits a bounded time until arrived answers true.
    template<typename Arrived> bool Wait_(Arrived arrived)
    {
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
        for (;;) {
            if (arrived())
                return true;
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
    }

    // Reads and deletes our property; type None when there is none; false when it is larger than a
    // paste takes in.
    bool Take_(Atom& type, std::vector<uint8_t>& out)
    {
        out.clear();
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(m_display, m_window, m_atoms.property, 0,
            long(kMaxTransferBytes / 4 + 1), True, AnyPropertyType, &type, &format, &count, &after, &data);
        bool ok = status == Success && after == 0;
        if (ok && type != None) {
            // Format 32 arrives as longs.
            const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
            ok = data && unit != 0 && count <= kMaxTransferBytes / unit;
            if (ok)
                out.assign(data, data + count * unit);
        }
        if (data)
            XFree(data);
        return ok;
    }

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
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const bool put = SDL_SetClipboardText(text) == 0;
        // SDL's claim of the selection waits in its connection's buffer until events are next
        // pumped; sent late it would take the clipboard from whoever owns it by then.
        SDL_PumpEvents();
        return put;
    }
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
