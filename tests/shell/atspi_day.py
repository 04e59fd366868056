#!/usr/bin/env python3
"""Runs the widget on a display and an accessibility bus of its own and reads it the way
a screen reader does (AT-SPI, pyatspi): the widget is named "Datorka", its description
is the day's text, and a step key changes it, with an event a reader hears.

usage: atspi_day.py PATH/TO/Kalendo
Everything started here is stopped here, also when a check fails.
"""
import ctypes
import datetime
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

WEEKDAYS = ["pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota", "neděle"]
MONTHS = ["ledna", "února", "března", "dubna", "května", "června", "července", "srpna",
          "září", "října", "listopadu", "prosince"]


def long_date(day):
    return f"{day.day}. {MONTHS[day.month - 1]} {day.year}"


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


def main():
    kalendo = sys.argv[1]
    # PR_SET_CHILD_SUBREAPER: what the buses start on their own stays below this process.
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)
    started = []
    address = None
    with tempfile.TemporaryDirectory(prefix="datorka-atspi-") as home:
        try:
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
            started.append(xvfb)
            os.close(write_fd)
            with os.fdopen(read_fd) as f:
                env["DISPLAY"] = ":" + f.readline().strip()

            bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                        stdout=subprocess.PIPE, text=True)
            started.append(bus)
            address = bus.stdout.readline().strip()
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env,
                             stderr=subprocess.DEVNULL)
            started.append(launcher)

            # A user who has started the program before: nothing is asked at the start.
            config = os.path.join(env["XDG_CONFIG_HOME"], "datorka")
            os.makedirs(config)
            key = "SOFTWARE\\Velmora\\Datorka"
            with open(os.path.join(config, "settings.json"), "w", encoding="utf-8") as f:
                json.dump({"Datorka settings": 1, "keys": {key: {
                    "FirstStart2005": {"integer": 0},
                    "PrivateDataFile": {"string": os.path.join(home, "osobni.dtx")},
                    "PublicDataFile": {"string": os.path.join(home, "verejne.dtx")},
                    "PackagesPath": {"string": home + "/"}}}}, f)
            machine = os.path.join(home, "machine.json")
            with open(machine, "w", encoding="utf-8") as f:
                json.dump({"Datorka settings": 1, "keys": {key: {
                    "PublicDataFile": {"string": os.path.join(home, "verejne.dtx")},
                    "PackagesPath": {"string": home + "/"}}}}, f)
            env["DATORKA_MACHINE_SETTINGS"] = machine
            app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
            widget_proc = start([kalendo], app_env)
            started.append(widget_proc)

            # The client side reads the same bus.
            os.environ.update(DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=env["DISPLAY"])
            import pyatspi
            from gi.repository import GLib

            def find_widget():
                desktop = pyatspi.Registry.getDesktop(0)
                for app in desktop:
                    if app is None:
                        continue
                    for child in app:
                        if child is not None and child.name == "Datorka":
                            return child
                return None

            widget = wait_for(find_widget)
            assert widget is not None, "no accessible object named Datorka on the bus"
            today = datetime.date.today()
            first = wait_for(lambda: widget.description)
            expected = f"Dnes je {WEEKDAYS[today.weekday()]} {long_date(today)}. "
            assert first.startswith(expected), f"description {first!r} does not start with {expected!r}"
            text = widget.queryText()
            assert text.getText(0, -1) == first, "the text interface differs from the description"

            heard = []
            listener = lambda event: heard.append((event.type, event.source.name if event.source else None))
            pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-description",
                                                   "object:text-changed")

            # Page Down: a week on, as the user's key sends it.
            window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Datorka$"], env=env,
                                    capture_output=True, text=True, timeout=20).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True, timeout=20)
            subprocess.run(["xdotool", "key", "--window", window, "Next"], env=env, check=True, timeout=20)

            def stepped():
                GLib.MainContext.default().iteration(False)
                d = widget.description
                return d if d != first else None

            week = today + datetime.timedelta(days=7)
            second = wait_for(stepped)
            expected = f"Za 7 dní bude {WEEKDAYS[week.weekday()]} {long_date(week)}. "
            assert second and second.startswith(expected), f"after Page Down {second!r}, not {expected!r}"
            assert wait_for(lambda: GLib.MainContext.default().iteration(False) or
                            any(t.startswith("object:property-change:accessible-description") and n == "Datorka"
                                for t, n in heard), 10), f"no description change heard: {heard}"
            pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-description",
                                                     "object:text-changed")
            print("ok:", second[:60])
        finally:
            for proc in reversed(started):
                stop(proc)
            if address:
                stop_bus_children(address)
            reap_orphans()


if __name__ == "__main__":
    main()
