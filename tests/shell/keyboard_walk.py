#!/usr/bin/env python3
"""A user without a mouse: with keys alone, sent through the X server's keyboard
(xdotool, XTEST) to whatever window has the focus, the user opens the overview of
anniversaries from the widget's context menu, adds a birthday (date, type from the type
picker, name, personal flag), saves it, finds its day with the Find dialog and ends the
program. The saved data file, read with datorka-cli, must hold the birthday; the widget,
read over AT-SPI, must show the day found.

usage: keyboard_walk.py PATH/TO/Kalendo PATH/TO/datorka-cli
"""
import datetime
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widget_session import WidgetSession, wait_for  # noqa: E402

NAME = "Lucie Klávesová"
# A birthday three days on, so the search finds it in its first days.
FOUND_DAY = datetime.date.today() + datetime.timedelta(days=3)
BORN = FOUND_DAY.replace(year=1988 if (FOUND_DAY.month, FOUND_DAY.day) == (2, 29) else 1990)


def main():
    kalendo, cli = sys.argv[1], sys.argv[2]
    shots = os.environ.get("DATORKA_WALK_SHOTS")
    with WidgetSession(kalendo, window_manager=True) as s:
        step = [0]

        def keys(*names, expect=None):
            for name in names:
                s.xdotool("key", "--clearmodifiers", name)
                time.sleep(0.15)
            if expect is not None:
                got = wait_for(lambda: (s.active_window_name() or "") if expect_match(expect) else None, 30)
                if shots:
                    step[0] += 1
                    s.screenshot(os.path.join(shots, f"walk-{step[0]:02}.png"))
                assert got is not None, f"after {names}: the active window is {s.active_window_name()!r}, not {expect!r}"

        def expect_match(title):
            name = s.active_window_name()
            return name is not None and name == title

        def typed(text):
            s.xdotool("type", "--delay", "60", text)
            time.sleep(0.2)

        widget = s.window("^Datorka$")
        assert widget, "the widget's window did not show"
        # The widget takes the focus as the desktop gives it, by the window manager.
        assert s.activate(widget), "the widget did not take the focus"

        # The Menu key opens the widget's context menu; its accelerator P opens the overview.
        keys("Menu")
        time.sleep(0.5)
        keys("p", expect="Přehled výročí")
        overview = s.active_window()

        # The cursor stands in the date cell of the empty last row.
        typed(BORN.strftime("%-d.%-m.%Y"))
        keys("Tab")
        # The date has made the row a birthday. F4 opens the type picker under the cell;
        # the arrows choose in it (each choice written at once), Enter closes it.
        keys("F4")
        time.sleep(0.5)
        keys("Down", "Down", "Up", "Up", "Return", expect="Přehled výročí")
        keys("Tab")
        typed(NAME)
        keys("Tab")
        # The personal flag: the space makes the entry private.
        keys("space")
        # Esc closes the window; the question to save takes Enter for its default answer, Yes.
        keys("Escape")
        question = wait_for(lambda: s.active_window() not in (None, overview, widget), 30)
        if shots:
            s.screenshot(os.path.join(shots, "walk-question.png"))
        assert question, "no question to save came"
        assert s.active_window_name() == "Datorka", f"the question is {s.active_window_name()!r}"
        keys("Return")
        assert wait_for(lambda: os.path.exists(s.private_file), 30), "the private data file was not written"
        # A first birthday brings the question whether to be told of it a week ahead: its
        # default answer, Yes, takes Enter too. Then the focus is the widget's again.
        def widget_active():
            return s.active_window() == widget

        for _ in range(2):
            if wait_for(widget_active, 5):
                break
            if shots:
                s.screenshot(os.path.join(shots, "walk-ahead.png"))
            keys("Return")
        assert wait_for(widget_active, 30), f"the focus did not come back to the widget but to {s.active_window_name()!r}"
        # Ctrl+F: the Find dialog; the name, Enter runs the search.
        keys("ctrl+f", expect="Najít")
        typed("Klávesová")
        keys("Return")

        pyatspi, GLib = s.atspi()
        panel = wait_for(lambda: s.find_accessible(pyatspi, "Datorka"))
        assert panel is not None, "no accessible object named Datorka on the bus"

        # Three days on: the heading says so, and the birthday is the day's first line.
        heading = "Za 3 dny bude "
        age = FOUND_DAY.year - BORN.year

        def shows_found_day():
            GLib.MainContext.default().iteration(False)
            d = panel.description or ""
            return d if d.startswith(heading) else None

        found = wait_for(shows_found_day, 60)
        assert found, f"the widget does not show the birthday's day: {panel.description!r}"
        assert f"{NAME} [{age}.]" in found, f"the day found reads {found[:200]!r}"
        assert wait_for(lambda: expect_match("Datorka"), 30), \
            f"after the search the focus is on {s.active_window_name()!r}, not on the widget"

        # The context menu's "Konec" (its accelerator K) ends the program.
        keys("Menu")
        time.sleep(0.5)
        keys("k")
        assert wait_for(lambda: s.widget.poll() is not None, 30), "the program did not end"
        assert s.widget.returncode == 0, f"the program ended with {s.widget.returncode}"

        listed = subprocess.run([cli, "entries", s.private_file], env=s.env, capture_output=True, text=True,
                                timeout=60)
        assert listed.returncode == 0, listed.stderr
        expected = f"narozeniny;{NAME};{BORN.isoformat()}"
        assert expected in listed.stdout.splitlines(), f"the private file holds {listed.stdout!r}, not {expected!r}"
        assert not os.path.exists(s.public_file) or NAME not in subprocess.run(
            [cli, "entries", s.public_file], env=s.env, capture_output=True, text=True, timeout=60).stdout, \
            "the private birthday went into the public file"
        print("ok:", expected)


if __name__ == "__main__":
    main()
