"""The built widget on a display, a session bus and an accessibility bus of its own, for
the scripts that drive it the way a user or a screen reader does.

A settled user (nothing is asked at the start) with fresh XDG folders in a temporary
home. Everything started here is stopped when the session ends, also when a check fails.
"""
import ctypes
import json
import os
import signal
import subprocess
import tempfile
import time


def start(args, env, **kw):
    # A process group of its own: whatever it starts goes with it.
    return subprocess.Popen(args, env=env, start_new_session=True, **kw)


def stop(proc):
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(5)


def stop_bus_children(address):
    # What the bus started on its own (the accessibility bus launcher, the registry)
    # carries the bus's address in its environment: ours, and no one else's.
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if ("DBUS_SESSION_BUS_ADDRESS=" + address).encode() in environ:
            try:
                os.kill(int(pid), signal.SIGTERM)
            except ProcessLookupError:
                pass


def reap_orphans():
    # Orphans of the processes stopped above come to this process (a subreaper): wait
    # until they are gone, so none is left behind.
    end = time.monotonic() + 5
    while time.monotonic() < end:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.05)


def wait_for(what, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(0.1)
    return None


class WidgetSession:
    """with WidgetSession(kalendo, window_manager=False) as s: s.env, s.home, s.widget"""

    SETTINGS_KEY = "SOFTWARE\\Velmora\\Datorka"

    def __init__(self, kalendo, window_manager=False, app_env=None):
        self.kalendo = kalendo
        self.window_manager = window_manager
        self.app_env = app_env or {}
        self.started = []
        self.address = None
        self.widget = None

    def __enter__(self):
        # PR_SET_CHILD_SUBREAPER: what the buses start on their own stays below this process.
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)
        self._home = tempfile.TemporaryDirectory(prefix="datorka-session-")
        self.home = self._home.name
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.started):
            stop(proc)
        if self.address:
            stop_bus_children(self.address)
        reap_orphans()
        self._home.cleanup()
        return False

    @property
    def private_file(self):
        return os.path.join(self.home, "osobni.dtx")

    @property
    def public_file(self):
        return os.path.join(self.home, "verejne.dtx")

    def _start(self):
        home = self.home
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "AT_SPI", "XDG_", "DISPLAY", "WAYLAND"))}
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=runtime,
                   LC_ALL="C.UTF-8", LANG="cs_CZ.UTF-8")

        # A display of our own: Xvfb picks a free number and tells it.
        read_fd, write_fd = os.pipe()
        xvfb = start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                     env, pass_fds=[write_fd], stderr=subprocess.DEVNULL)
        self.started.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            env["DISPLAY"] = ":" + f.readline().strip()

        bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                    stdout=subprocess.PIPE, text=True)
        self.started.append(bus)
        self.address = bus.stdout.readline().strip()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env,
                         stderr=subprocess.DEVNULL)
        self.started.append(launcher)
        if self.window_manager:
            # Focus and activation of dialogs as on a desktop.
            wm = start(["openbox", "--sm-disable"], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.started.append(wm)
            wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                            capture_output=True, text=True).stdout.find("window id") >= 0, 20)

        # A user who has started the program before: nothing is asked at the start.
        config = os.path.join(env["XDG_CONFIG_HOME"], "datorka")
        os.makedirs(config)
        with open(os.path.join(config, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"Datorka settings": 1, "keys": {self.SETTINGS_KEY: {
                "FirstStart2005": {"integer": 0},
                "PrivateDataFile": {"string": self.private_file},
                "PublicDataFile": {"string": self.public_file},
                "PackagesPath": {"string": home + "/"}}}}, f)
        machine = os.path.join(home, "machine.json")
        with open(machine, "w", encoding="utf-8") as f:
            json.dump({"Datorka settings": 1, "keys": {self.SETTINGS_KEY: {
                "PublicDataFile": {"string": self.public_file},
                "PackagesPath": {"string": home + "/"}}}}, f)
        env["DATORKA_MACHINE_SETTINGS"] = machine
        self.env = env
        app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        app_env.update(self.app_env)
        self.widget = start([self.kalendo], app_env)
        self.started.append(self.widget)

    def atspi(self):
        """pyatspi and GLib, reading this session's bus."""
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=self.address, DISPLAY=self.env["DISPLAY"])
        import pyatspi
        from gi.repository import GLib
        return pyatspi, GLib

    def find_accessible(self, pyatspi, name):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for child in app:
                if child is not None and child.name == name:
                    return child
        return None

    def xdotool(self, *args, timeout=20):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, text=True,
                              timeout=timeout).stdout

    def window(self, title_regex, timeout=60):
        """The id of the first window whose title matches, waiting for it to be shown."""
        def find():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_regex], env=self.env,
                                 capture_output=True, text=True, timeout=20).stdout.split()
            return out[0] if out else None
        return wait_for(find, timeout)

    def active_window(self):
        out = subprocess.run(["xdotool", "getactivewindow"], env=self.env, capture_output=True, text=True,
                             timeout=20)
        return out.stdout.strip() if out.returncode == 0 else None

    def activate(self, window, timeout=30):
        """Gives the window the focus through the window manager, as a click on it would;
        true once it has it (a window just mapped may not be managed yet: asked again)."""
        def active():
            if self.active_window() == window:
                return True
            subprocess.run(["xdotool", "windowactivate", window], env=self.env, capture_output=True, timeout=20)
            return False
        return wait_for(active, timeout)

    def active_window_name(self):
        out = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], env=self.env,
                             capture_output=True, text=True, timeout=20)
        return out.stdout.strip() if out.returncode == 0 else None

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=False, timeout=30)
