"""The harness of the journey tests: the real program on a virtual X server of its own, driven only
through the server's input (XTest, by xdotool) and judged by what the server shows and what lands
on disk.

A journey is a function of a Journey object. run() starts Xvfb (and openbox with --wm), a fresh
home, runtime and data folder and working folder, calls the journey and ends everything it started.
Every wait is for a condition and bounded (wait_for); a failed check saves a screenshot of the whole
screen, the program's output and the journey's log beside each other in the output folder and ends
the run with status 1. Status 77 means the journey could not run here (no Xvfb, xdotool or
python3-xlib) and is skipped.
"""

import argparse
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

SKIP = 77

try:
    from Xlib import X, Xatom, display as xdisplay, error as xerror, protocol
except ImportError:  # pragma: no cover - reported as a skip
    X = None


class JourneyFailure(Exception):
    """A check a person would see fail."""


def write_png(path, width, height, rgb):
    """Writes 8-bit RGB rows (bytes, top down) as a PNG file."""
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """An 8-bit RGB or RGBA PNG file (not interlaced) as its width, height and RGB rows (bytes, top
    down): the build's artwork, to compare with what the screen shows."""
    with open(path, "rb") as f:
        data = f.read()
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: not an 8-bit RGB or RGBA picture" % path)
        elif kind == b"IDAT":
            packed += body
    raw = zlib.decompress(packed)
    size = 3 if colour == 2 else 4
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - size] if x >= size else 0
            b = previous[x]
            c = previous[x - size] if x >= size else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                guess = a + b - c
                pa, pb, pc = abs(guess - a), abs(guess - b), abs(guess - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line) if size == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        previous = line
    return width, height, rows


class Window:
    """One top-level window of the program as the X server has it."""

    def __init__(self, xid, title, x, y, width, height, viewable):
        self.xid = xid
        self.title = title
        self.x, self.y, self.width, self.height = x, y, width, height
        self.viewable = viewable

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def __repr__(self):
        return "<%s %dx%d+%d+%d%s>" % (self.title or hex(self.xid), self.width, self.height, self.x, self.y,
                                       "" if self.viewable else " unmapped")


def private_installation(program, folder):
    """A copy of the program's folder for one journey: the program, its library and tools linked,
    its data copied. The program opens its installed collections for writing and keeps them locked
    while they are shown, and a journey may add to them, so journeys and the test programs that read
    the build's data folder beside them must not share it. Test programs are left out."""
    source = os.path.dirname(os.path.abspath(program))
    os.makedirs(folder)

    def link(path, to):
        try:
            os.link(path, to)
        except OSError:
            shutil.copy2(path, to)

    for name in os.listdir(source):
        path = os.path.join(source, name)
        if name.endswith("_tests") or name.startswith("Fuzz"):
            continue
        if os.path.isdir(path):
            shutil.copytree(path, os.path.join(folder, name), symlinks=True)
        elif os.path.isfile(path):
            link(path, os.path.join(folder, name))
    return os.path.join(folder, os.path.basename(program))


class Journey:
    def __init__(self, program, out_dir, wm, size=(1600, 1000)):
        self.out_dir = out_dir
        self.wm = wm
        self.size = size
        self.processes = []
        self.proc = None
        # What the program is started through (for example taskset, to run it on fewer processors).
        self.launcher = []
        # Which process made each top-level window: a window's _NET_WM_PID does not change, and
        # asking for it again at every poll was most of a journey's own processor time.
        self.window_pids = {}
        # An unmapped window's title and place as they were when it was last seen unmapped: asked
        # again once it shows.
        self.hidden_windows = {}
        self.log_lines = []
        self.shot_count = 0
        self.root = None
        self.dpy = None
        base = tempfile.mkdtemp(prefix="t55journey.")
        self.base = base
        # The artwork the build drew the program's pictures from lies in its data folder beside the
        # program's own: a journey compares a control with the picture it should show.
        self.artwork = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "data")
        self.program = private_installation(program, os.path.join(base, "program"))
        self.home = os.path.join(base, "home")
        self.runtime = os.path.join(base, "runtime")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.work = os.path.join(base, "work")
        for folder in (self.home, self.data_home, self.work):
            os.makedirs(folder, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)

    # --- the desktop -------------------------------------------------------------------------------

    def log(self, text):
        line = "%7.2f %s" % (time.monotonic() - self.started, text)
        self.log_lines.append(line)
        print(line, flush=True)

    def env(self):
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        env.update({
            "DISPLAY": self.display_name,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "TMPDIR": self.base,
        })
        return env

    def start_desktop(self):
        for tool in ("Xvfb", "xdotool") + (("openbox",) if self.wm else ()):
            if shutil.which(tool) is None:
                raise SkipJourney("%s is not installed" % tool)
        if X is None:
            raise SkipJourney("python3-xlib is not installed")
        # The server picks a free display itself and tells its number once it listens: two journeys
        # started at one moment that looked for a free number each could otherwise take the same one,
        # and one would drive the other's program.
        width, height = self.size
        told, tell = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(tell), "-screen", "0", "%dx%dx24" % (width, height),
                                 "-nolisten", "tcp", "-noreset"], stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(self.base, "xvfb.log"), "wb"), pass_fds=(tell,))
        self.processes.append(xvfb)
        os.close(tell)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([told], [], [], max(0.0, end - time.monotonic()))
            chunk = os.read(told, 16) if ready else b""
            if not chunk:
                os.close(told)
                raise JourneyFailure("Xvfb told no display number (status %s)" % xvfb.poll())
            number += chunk
        os.close(told)
        self.display_name = ":%d" % int(number)

        def connected():
            if xvfb.poll() is not None:
                raise JourneyFailure("Xvfb ended with status %d" % xvfb.returncode)
            try:
                self.dpy = xdisplay.Display(self.display_name)
                return True
            except Exception:
                return False

        self.wait_for(connected, 20, "the X server answers", shot=False)
        self.root = self.dpy.screen().root
        if self.wm:
            openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdout=subprocess.DEVNULL,
                                       stderr=open(os.path.join(self.base, "openbox.log"), "wb"))
            self.processes.append(openbox)
            self.wait_for(lambda: self.atom_value(self.root, "_NET_SUPPORTING_WM_CHECK") is not None, 20,
                          "openbox manages the screen", shot=False)
            self.wait_for_window_mapping()
        self.log("desktop %s %dx%d %s" % (self.display_name, width, height,
                                            "with openbox" if self.wm else "without a window manager"))

    def wait_for_window_mapping(self):
        """Waits until openbox maps a window that asks for it. It names itself the manager before it
        handles requests, and a map request that comes while it is starting may be lost: the program's
        first window would then wait for ever for being mapped. A probe window is asked again until
        openbox takes it in."""
        probe = self.root.create_window(0, 0, 8, 8, 0, self.dpy.screen().root_depth)
        asked = {"at": 0.0}

        def mapped():
            if time.monotonic() - asked["at"] > 1.0:
                probe.map()
                self.dpy.flush()
                asked["at"] = time.monotonic()
            try:
                return probe.query_tree().parent.id != self.root.id
            except xerror.XError:
                return False

        try:
            self.wait_for(mapped, 30, "openbox maps a new window", shot=False)
        finally:
            probe.destroy()
            self.dpy.sync()

    # --- the program ---------------------------------------------------------------------------------

    def start(self, *args, cwd=None):
        """Starts the program as a user would, in the working folder."""
        out = open(os.path.join(self.out_dir, "program.log"), "ab")
        self.proc = subprocess.Popen(self.launcher + [self.program] + list(args), cwd=cwd or self.work,
                                     env=self.env(),
                                     stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        self.processes.append(self.proc)
        self.log("started %s %s" % (os.path.basename(self.program), " ".join(args)))
        return self.proc

    def run_headless(self, *args, timeout=120):
        """Runs the program without a display (a command-line render); its exit status."""
        env = self.env()
        env.pop("DISPLAY")
        # A copy of its own: the one on the desktop keeps the hand-over folder.
        env["XDG_RUNTIME_DIR"] = ""
        with open(os.path.join(self.out_dir, "program.log"), "ab") as out:
            done = subprocess.run([self.program] + list(args), cwd=self.work, env=env, stdout=out,
                                  stderr=subprocess.STDOUT, timeout=timeout)
        return done.returncode

    def wait_exit(self, timeout):
        self.wait_for(lambda: self.proc.poll() is not None, timeout, "the program ends")
        return self.proc.returncode

    def cpu_seconds(self):
        """The program's processor time so far (every thread, user and system)."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    # --- what the screen shows -----------------------------------------------------------------------

    def atom_value(self, window, name):
        try:
            prop = window.get_full_property(self.dpy.intern_atom(name), X.AnyPropertyType)
        except xerror.XError:
            return None
        return prop.value if prop else None

    def windows(self):
        """The program's top-level windows, lowest first (with a window manager, as it stacks them)."""
        if self.proc is None:
            return []
        found = []
        if self.wm:
            stack = self.atom_value(self.root, "_NET_CLIENT_LIST_STACKING")
            candidates = [self.dpy.create_resource_object("window", xid) for xid in (stack or [])]
            # Override-redirect windows (menus) are not managed: they lie on the root.
            candidates += [w for w in self.root.query_tree().children]
        else:
            candidates = self.root.query_tree().children
        seen = set()
        for w in candidates:
            if w.id in seen:
                continue
            seen.add(w.id)
            try:
                # Keyed by the program's process too: a program started again may be given the
                # window numbers of the one before it.
                key = (self.proc.pid, w.id)
                pid = self.window_pids.get(key)
                if pid is None:
                    value = self.atom_value(w, "_NET_WM_PID")
                    # A window not yet marked is asked again at the next poll.
                    if not value:
                        continue
                    pid = self.window_pids[key] = value[0]
                if pid != self.proc.pid:
                    continue
                viewable = w.get_attributes().map_state == X.IsViewable
                facts = None if viewable else self.hidden_windows.get(key)
                if facts is None:
                    geometry = w.get_geometry()
                    at = w.translate_coords(self.root, 0, 0)
                    name = self.atom_value(w, "_NET_WM_NAME") or self.atom_value(w, "WM_NAME") or b""
                    title = name.decode("utf-8", "replace") if isinstance(name, bytes) else str(name)
                    facts = (title, -at.x, -at.y, geometry.width, geometry.height)
                    if not viewable:
                        self.hidden_windows[key] = facts
                if viewable:
                    self.hidden_windows.pop(key, None)
                found.append(Window(w.id, *facts, viewable))
            except xerror.XError:
                continue
        return found

    def window(self, title):
        for w in self.windows():
            if w.title == title and w.viewable:
                return w
        return None

    def pixels(self, x, y, width, height):
        """The screen's pixels in the rectangle as bytes (4 a pixel)."""
        width = max(1, min(width, self.size[0] - x))
        height = max(1, min(height, self.size[1] - y))
        return self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def region(self, w, inset=0):
        return self.pixels(w.x + inset, w.y + inset, w.width - 2 * inset, w.height - 2 * inset)

    def screenshot(self, name):
        width, height = self.size
        data = self.pixels(0, 0, width, height)
        rgb = bytearray(width * height * 3)
        rgb[0::3] = data[2::4]
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        self.shot_count += 1
        path = os.path.join(self.out_dir, "%02d-%s.png" % (self.shot_count, name))
        write_png(path, width, height, bytes(rgb))
        self.log("screenshot %s" % path)
        return path

    def wait_for(self, condition, timeout, what, shot=True, interval=0.05):
        """Waits until condition() is true, at most timeout seconds; fails with what otherwise."""
        end = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if self.proc is not None and self.proc.poll() is not None and what != "the program ends":
                raise JourneyFailure("the program ended (status %d) while waiting until %s"
                                     % (self.proc.returncode, what))
            if time.monotonic() > end:
                raise JourneyFailure("waited %.0f s in vain until %s" % (timeout, what))
            time.sleep(interval)

    def wait_changed(self, rect, before, timeout, what):
        x, y, w, h = rect
        return self.wait_for(lambda: self.pixels(x, y, w, h) != before, timeout, what)

    def wait_still(self, rect, quiet=0.5, timeout=30, what="the screen settles"):
        """Waits until the rectangle's pixels stay the same for quiet seconds; its pixels."""
        x, y, w, h = rect
        state = {"pixels": self.pixels(x, y, w, h), "since": time.monotonic()}

        def settled():
            now = self.pixels(x, y, w, h)
            if now != state["pixels"]:
                state["pixels"], state["since"] = now, time.monotonic()
                return None
            return now if time.monotonic() - state["since"] >= quiet else None

        # A tenth of a second between looks (five in the quiet time at least): a look at a large area
        # costs the server and this script more than a wait that ends a little later.
        return self.wait_for(settled, timeout, what, interval=min(0.1, quiet / 5))

    def clipboard_text(self, timeout=5):
        """The text the clipboard holds (its UTF-8 form), asked of its owner as a pasting program
        asks; None when nobody owns it or the owner gives no text within the timeout."""
        atom = self.dpy.intern_atom
        clipboard, utf8, into = atom("CLIPBOARD"), atom("UTF8_STRING"), atom("T55_JOURNEY_PASTE")
        if self.dpy.get_selection_owner(clipboard) == X.NONE:
            return None
        asker = self.root.create_window(0, 0, 1, 1, 0, self.dpy.screen().root_depth)
        try:
            asker.convert_selection(clipboard, utf8, into, X.CurrentTime)
            self.dpy.flush()
            end = time.monotonic() + timeout
            while time.monotonic() < end:
                while self.dpy.pending_events():
                    event = self.dpy.next_event()
                    if event.type == X.SelectionNotify and event.requestor == asker:
                        if event.property == X.NONE:
                            return None
                        value = self.atom_value(asker, "T55_JOURNEY_PASTE")
                        if isinstance(value, str):
                            value = value.encode("latin-1", "replace")
                        return bytes(value).decode("utf-8", "replace") if value is not None else None
                time.sleep(0.02)
            return None
        finally:
            asker.destroy()
            self.dpy.flush()

    def check(self, condition, what):
        if not condition:
            raise JourneyFailure(what)
        self.log("ok: " + what)

    # --- input, only through the X server ------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(), check=True)

    def move(self, x, y):
        # xdotool's --sync waits for a motion, which never comes when the pointer is there already.
        at = self.root.query_pointer()
        if (at.root_x, at.root_y) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def drag(self, start, end, steps=8):
        self.move(*start)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        self.xdotool("mouseup", 1)

    def key(self, *chords):
        """Keys such as "ctrl+q", "shift+ctrl+s", "BackSpace", "Return"."""
        self.xdotool("key", "--delay", 40, *chords)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)

    def close_window(self, window):
        """The window manager's close of the window, as its close box, a pager or a task bar asks
        for it: under a window manager the request goes to the manager, which asks the window;
        without one the window is asked directly, as a manager would."""
        target = self.dpy.create_resource_object("window", window.xid)
        if self.wm:
            request = protocol.event.ClientMessage(window=target, client_type=self.dpy.intern_atom("_NET_CLOSE_WINDOW"),
                                                   data=(32, [X.CurrentTime, 2, 0, 0, 0]))
            self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        else:
            ask = protocol.event.ClientMessage(window=target, client_type=self.dpy.intern_atom("WM_PROTOCOLS"),
                                               data=(32, [self.dpy.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime,
                                                          0, 0, 0]))
            target.send_event(ask)
        self.dpy.flush()

    # --- the run ---------------------------------------------------------------------------------------

    def finish(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM) if p is self.proc else p.terminate()
                    p.wait(timeout=10)
                except (subprocess.TimeoutExpired, ProcessLookupError, PermissionError):
                    p.kill()
                    p.wait()
        if self.dpy is not None:
            try:
                self.dpy.close()
            except Exception:
                pass
        shutil.rmtree(self.base, ignore_errors=True)


class SkipJourney(Exception):
    pass


def run(journey_function):
    """The entry point of a journey script: journey.run(my_journey)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="the Telmo55 program to run")
    parser.add_argument("--out", required=True, help="folder for the log and the screenshots")
    parser.add_argument("--wm", action="store_true", help="run under openbox")
    options = parser.parse_args()
    name = journey_function.__name__ + ("-openbox" if options.wm else "-bare")
    out_dir = os.path.join(options.out, name)
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    j = Journey(options.program, out_dir, options.wm)
    j.started = time.monotonic()
    status = 0
    try:
        if os.environ.get("T55_JOURNEYS") != "1":
            raise SkipJourney("T55_JOURNEYS=1 is not set")
        j.start_desktop()
        journey_function(j)
        j.log("journey passed")
    except SkipJourney as e:
        j.log("skipped: %s" % e)
        status = SKIP
    except Exception as e:  # every failure leaves its evidence
        status = 1
        j.log("FAILED: %s" % e)
        if not isinstance(e, JourneyFailure):
            j.log(traceback.format_exc())
        if j.root is not None:
            try:
                j.log("windows: %s" % j.windows())
                j.screenshot("failure")
            except Exception as shot_error:
                j.log("no screenshot: %s" % shot_error)
    finally:
        j.finish()
        with open(os.path.join(out_dir, "journey.log"), "w") as f:
            f.write("\n".join(j.log_lines) + "\n")
    if status == 1:
        log = os.path.join(out_dir, "program.log")
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                tail = f.read()[-4000:]
            print("--- program output (end) ---\n" + tail)
        print("evidence in %s" % out_dir)
    sys.exit(status)
