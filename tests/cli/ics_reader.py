#!/usr/bin/env python3
"""Reads what `datorka-cli export-ics` writes with an independent iCalendar reader
(Python's icalendar) and expands its rules with dateutil, another implementation of
the recurrence rules than the one the program uses.

usage: ics_reader.py PATH/TO/datorka-cli
"""
import datetime
import os
import subprocess
import sys
import tempfile

from dateutil.rrule import rrulestr
from icalendar import Calendar

PUBLIC = "Veřejné svátky a výročí"
PRIVATE = "Osobní svátky a výročí"

# kind letter;name;date as the text files hold them (UTF-8 with a byte-order mark).
PUBLIC_TEXT = (
    "N;Jan Novák;5.3.1950\n"
    "N;Eva Přestupná;29.2.1952\n"
    'V;"Svatba; ""první""";12.6.2000\n'
    "U;Vánoce, dárky;24.12.1990\n"
    "P;Přestupný den;29.2.2024\n"
    "S;Horymír;\n"
)
PRIVATE_TEXT = "N;Tomáš Dvořák;3.9.1975\n"

# summary -> (start, categories, class, occurrences in 2023..2025)
EXPECTED = {
    "Jan Novák – narozeniny": (datetime.date(1950, 3, 5), ["narozeniny", PUBLIC], "PUBLIC",
                  ["2023-03-05", "2024-03-05", "2025-03-05"]),
    "Eva Přestupná – narozeniny": (datetime.date(1952, 2, 29), ["narozeniny", PUBLIC], "PUBLIC",
                                   ["2023-02-28", "2024-02-29", "2025-02-28"]),
    'Svatba; "první"': (datetime.date(2000, 6, 12), ["výročí", PUBLIC], "PUBLIC",
                        ["2023-06-12", "2024-06-12", "2025-06-12"]),
    "Vánoce, dárky": (datetime.date(1990, 12, 24), ["událost", PUBLIC], "PUBLIC",
                      ["2023-12-24", "2024-12-24", "2025-12-24"]),
    "Přestupný den": (datetime.date(2024, 2, 29), ["připomenutí", PUBLIC], "PUBLIC", ["2024-02-29"]),
    "Tomáš Dvořák – narozeniny": (datetime.date(1975, 9, 3), ["narozeniny", PRIVATE], "PRIVATE",
                                  ["2023-09-03", "2024-09-03", "2025-09-03"]),
    # The watched name days of each person: of the birthdays (public and private) and of
    # the name-day entry.
    "Svátek: Jan Novák": (datetime.date(2000, 6, 24), ["svátek", PUBLIC], "PUBLIC",
                          ["2023-06-24", "2024-06-24", "2025-06-24"]),
    "Svátek: Eva Přestupná": (datetime.date(2000, 12, 24), ["svátek", PUBLIC], "PUBLIC",
                              ["2023-12-24", "2024-12-24", "2025-12-24"]),
    "Svátek: Horymír": (datetime.date(2000, 2, 29), ["svátek", PUBLIC], "PUBLIC", ["2024-02-29"]),
    "Svátek: Tomáš Dvořák": (datetime.date(2000, 3, 7), ["svátek", PRIVATE], "PRIVATE",
                             ["2023-03-07", "2024-03-07", "2025-03-07"]),
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def categories_of(event):
    value = event.get("categories")
    if value is None:
        return []
    values = value if isinstance(value, list) else [value]
    out = []
    for v in values:
        out.extend(str(c) for c in getattr(v, "cats", [v]))
    return out


def occurrences(event):
    start = event.get("dtstart").dt
    rule = event.get("rrule")
    if rule is None:
        days = [start]
    else:
        first = datetime.datetime(start.year, start.month, start.day)
        expanded = rrulestr(rule.to_ical().decode(), dtstart=first)
        days = [d.date() for d in expanded.between(datetime.datetime(2023, 1, 1), datetime.datetime(2025, 12, 31),
                                                   inc=True)]
    return [d.isoformat() for d in days if 2023 <= d.year <= 2025]


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   DATORKA_USER_SETTINGS=os.path.join(work, "user.json"),
                   DATORKA_MACHINE_SETTINGS=os.path.join(work, "machine.json"))

        def run(*args):
            done = subprocess.run([cli, "--calendar", "cz", "--today", "2025-06-01", *args], env=env,
                                  capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"datorka-cli {' '.join(args)} failed ({done.returncode}): {done.stderr}")
            return done

        for name, text in (("verejne", PUBLIC_TEXT), ("osobni", PRIVATE_TEXT)):
            with open(os.path.join(work, name + ".csv"), "wb") as f:
                f.write(b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8"))
            run("convert", os.path.join(work, name + ".csv"), os.path.join(work, name + ".dtx"))
        out = os.path.join(work, "out.ics")
        run("export-ics", "--public", os.path.join(work, "verejne.dtx"), "--private",
            os.path.join(work, "osobni.dtx"), "--watched", out)

        with open(out, "rb") as f:
            calendar = Calendar.from_ical(f.read())
        check(str(calendar.get("version")) == "2.0", "VERSION is 2.0")
        check(bool(calendar.get("prodid")), "PRODID is there")
        uids = set()
        seen = {}
        for event in calendar.walk("VEVENT"):
            summary = str(event.get("summary"))
            uid = str(event.get("uid"))
            check(uid and uid not in uids, f"{summary}: UID {uid} is there and unique")
            uids.add(uid)
            stamp = event.get("dtstamp").dt
            check(isinstance(stamp, datetime.datetime) and stamp.utcoffset() == datetime.timedelta(0),
                  f"{summary}: DTSTAMP is a UTC time")
            start = event.get("dtstart").dt
            check(type(start) is datetime.date, f"{summary}: DTSTART is a date (all day)")
            end = event.get("dtend")
            check(end is not None and end.dt == start + datetime.timedelta(days=1), f"{summary}: DTEND the next day")
            seen[summary] = (start, categories_of(event), str(event.get("class")), occurrences(event))
        for summary, expected in EXPECTED.items():
            check(seen.get(summary) == expected, f"{summary}: expected {expected}, read {seen.get(summary)}")
        check(set(seen) == set(EXPECTED), f"events {sorted(seen)}")

        # Read back by the program itself: the same entries, in another order.
        back = os.path.join(work, "back.dtx")
        run("import-ics", out, back)
        entries = lambda *files: sorted(line for f in files for line in run("entries", f).stdout.splitlines())
        check(entries(back) == entries(os.path.join(work, "verejne.dtx"), os.path.join(work, "osobni.dtx")),
              f"import-ics gives back {entries(back)}")

    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print(f"{len(seen)} events read back by icalendar and dateutil as written")


if __name__ == "__main__":
    main()
