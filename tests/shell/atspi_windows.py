#!/usr/bin/env python3
"""Reads the program's windows the way a screen reader does (AT-SPI, pyatspi, on a bus
and a display of its own, under openbox): the overview of anniversaries, the Find dialog,
the date picker and the packages window, each opened with its key from the widget, must
name its controls in Czech with the roles a reader announces.

usage: atspi_windows.py PATH/TO/Kalendo [--dump]
Everything started here is stopped here, also when a check fails.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widget_session import WidgetSession, wait_for  # noqa: E402

# window title, the keys that open it from the widget, (name, role) pairs it must hold
WINDOWS = [
    ("Přehled výročí", ["Menu", "p"], [
        ("Seznam svátků a výročí", "table"),
        ("Sloupce seznamu", None),
        ("Uzamknout", "check box"),
        ("Heslo", "password text"),
        ("Počet záznamů: 0", "label"),
    ]),
    ("Najít", ["ctrl+f"], [
        ("Najít:", "text"),
        ("Pouze celá slova", "check box"),
        ("Směr", "panel"),
        ("Nahoru", "radio button"),
        ("Dolů", "radio button"),
        ("Najít další", "push button"),
        ("Storno", "push button"),
    ]),
    ("Vyberte datum", ["ctrl+g"], [
        ("Kalendář", "table"),
        ("Předchozí měsíc", None),
        ("Následující měsíc", None),
        ("Datum", "text"),
        ("OK", "push button"),
        ("Storno", "push button"),
    ]),
    ("Balíčky svátků a výročí", ["alt+b"], [
        ("Označte balíčky svátků a výročí, které smí program používat:", "label"),
        ("Seznam balíčků", "tree"),
        ("Název balíčku", "table column header"),
        ("Nový", "push button"),
        ("Upravit", "push button"),
        ("Vymazat", "push button"),
        ("Zavřít", "push button"),
    ]),
]


def tree(node, depth=0, limit=400):
    """(name, role) of the node and its descendants."""
    out = []
    if node is None or limit <= 0:
        return out
    try:
        role = node.getRoleName()
        out.append((node.name or "", role))
        for child in node:
            out.extend(tree(child, depth + 1, limit - len(out)))
    except Exception:  # an object gone meanwhile
        pass
    return out


def main():
    dump = "--dump" in sys.argv
    with WidgetSession(sys.argv[1], window_manager=True) as s:
        pyatspi, GLib = s.atspi()
        widget = s.window("^Datorka$")
        assert widget, "the widget's window did not show"
        failures = []
        for title, keys, expected in WINDOWS:
            assert s.activate(widget), "the widget did not take the focus"
            for key in keys:
                s.xdotool("key", "--clearmodifiers", key)
                time.sleep(0.4)
            opened = wait_for(lambda: s.active_window_name() == title or None, 30)
            assert opened, f"{keys} opened {s.active_window_name()!r}, not {title!r}"

            def window_tree():
                GLib.MainContext.default().iteration(False)
                frame = s.find_accessible(pyatspi, title)
                return tree(frame) if frame is not None else None

            found = wait_for(window_tree, 30)
            assert found, f"no accessible window named {title!r}"
            if dump:
                print(title, found)
            for name, role in expected:
                hit = wait_for(lambda: any(n == name and (role is None or r == role) for n, r in window_tree() or []),
                               10)
                if not hit:
                    failures.append(f"{title}: no {role or 'control'} named {name!r} in {found}")
            s.xdotool("key", "--clearmodifiers", "Escape")
            assert wait_for(lambda: s.active_window_name() != title or None, 30), f"{title!r} did not close"
        assert not failures, "\n".join(failures)
        print("ok:", ", ".join(t for t, _, _ in WINDOWS))


if __name__ == "__main__":
    main()
