#!/usr/bin/env python3
"""Runs the widget on a display and an accessibility bus of its own and reads it the way
a screen reader does (AT-SPI, pyatspi): the widget is named "Datorka", its description
is the day's text, and a step key changes it, with an event a reader hears.

usage: atspi_day.py PATH/TO/Kalendo
Everything started here is stopped here, also when a check fails.
"""
import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widget_session import WidgetSession, wait_for  # noqa: E402

WEEKDAYS = ["pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota", "neděle"]
MONTHS = ["ledna", "února", "března", "dubna", "května", "června", "července", "srpna",
          "září", "října", "listopadu", "prosince"]


def long_date(day):
    return f"{day.day}. {MONTHS[day.month - 1]} {day.year}"


def main():
    with WidgetSession(sys.argv[1]) as s:
        env = s.env
        pyatspi, GLib = s.atspi()
        widget = wait_for(lambda: s.find_accessible(pyatspi, "Datorka"))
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


if __name__ == "__main__":
    main()
