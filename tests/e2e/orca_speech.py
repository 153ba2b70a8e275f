#!/usr/bin/python3
"""What Orca said, read from its debug log: every phrase it sent to speech, and every key it was told of.

Usage: orca_speech.py LOG COMMAND ...
  lines                           how many lines the log has now: a mark for the commands below
  said MARK                       the phrases said after line MARK, one a line, keys as "[key NAME]"
  wait MARK PATTERN [SECONDS]     waits (default 10 s) until a phrase after MARK matches PATTERN and prints
                                  it; exits 1, listing what was said, if none does
  after-key MARK KEY [SECONDS]    the phrases said after Orca was told of the first press of KEY after
                                  MARK, apart from Orca's own echo of keys, one a line, as they come
                                  within SECONDS (default 3); exits 1 if Orca was told of no such key
  delay MARK PATTERN SENT [SECONDS [LEAD]]
                                  seconds from SENT (a Unix time, when the key was sent) to the first
                                  phrase after MARK that matches PATTERN, and whether it was the first
                                  phrase after the key apart from echo and from phrases matching LEAD
                                  (what Orca says of a box before its text): "0.231 first" or
                                  "0.231 after: ..."

A phrase is one SPEECH OUTPUT, on one line; line breaks within it read as " / ". PATTERN is a Python
regular expression searched for in the phrase. Echo is what Orca says while it handles a key itself (the
key's name); it is left out wherever the commands say "apart from echo"."""
import datetime
import re
import sys
import time

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)$")
# The end of a phrase: its closing quote, perhaps a space, then the voice Orca gave it.
PHRASE_END = re.compile(r"^(.*?) ?'\s*\{.*\}\s*$")
KEY_BLOCK = re.compile(r"^vvvvv PROCESS ATSPI_KEY_(PRESSED|RELEASED)_EVENT: '(.*)' \(\d+\) vvvvv")
KEY_BLOCK_END = re.compile(r"^\^\^\^\^\^ PROCESS ATSPI_KEY_")


def seconds_of_day(hours, minutes, seconds):
    return int(hours) * 3600 + int(minutes) * 60 + float(seconds)


def read_log(path):
    """The log's entries in order: ("key", NAME, LINE, None) for a key press Orca handled and
    ("say", TEXT, LINE, SECONDS_OF_DAY, ECHO) for a phrase."""
    entries = []
    with open(path, encoding="utf-8", errors="replace") as log:
        lines = log.read().split("\n")
    in_key = False
    index = 0
    while index < len(lines):
        line = lines[index]
        block = KEY_BLOCK.match(line)
        if block:
            in_key = True
            if block.group(1) == "PRESSED":
                entries.append(("key", block.group(2), index + 1, None))
        elif KEY_BLOCK_END.match(line):
            in_key = False
        spoken = SPEECH.match(line)
        if spoken:
            start = index
            rest = spoken.group(4)
            parts = []
            while True:
                end = PHRASE_END.match(rest)
                if end:
                    parts.append(end.group(1))
                    break
                parts.append(rest)
                index += 1
                if index >= len(lines):
                    break  # still being written
                rest = lines[index].strip()
            said_at = seconds_of_day(*spoken.group(1, 2, 3))
            entries.append(("say", " / ".join(parts).strip(), start + 1, said_at, in_key))
        index += 1
    return entries


def phrases_after(entries, mark):
    return [e for e in entries if e[2] > mark]


def show(entry):
    return f"[key {entry[1]}]" if entry[0] == "key" else entry[1]


def after_key(entries, mark, key):
    """The phrases, apart from echo, after the first press of KEY after MARK; None if there was none."""
    later = phrases_after(entries, mark)
    for at, entry in enumerate(later):
        if entry[0] == "key" and entry[1] == key:
            return [e for e in later[at + 1:] if e[0] == "say" and not e[4]]
    return None


def unix_time_of(seconds_of_day, near):
    """The Unix time of a log time of day, on the local day of NEAR (a Unix time)."""
    day = datetime.datetime.fromtimestamp(near).replace(hour=0, minute=0, second=0, microsecond=0)
    moment = day.timestamp() + seconds_of_day
    if moment < near - 43200:  # past midnight since NEAR
        moment += 86400
    return moment


def main():
    path, command = sys.argv[1], sys.argv[2]
    arguments = sys.argv[3:]
    if command == "lines":
        with open(path, encoding="utf-8", errors="replace") as log:
            print(sum(1 for _ in log))
        return 0
    if command == "said":
        for entry in phrases_after(read_log(path), int(arguments[0])):
            if entry[0] == "key" or not entry[4]:
                print(show(entry))
        return 0
    if command == "wait":
        mark, pattern = int(arguments[0]), re.compile(arguments[1])
        deadline = time.monotonic() + (float(arguments[2]) if len(arguments) > 2 else 10)
        while True:
            said = [e for e in phrases_after(read_log(path), mark) if e[0] == "say"]
            for entry in said:
                if pattern.search(entry[1]):
                    print(entry[1])
                    return 0
            if time.monotonic() > deadline:
                print(f"Orca did not say /{pattern.pattern}/; it said:")
                for entry in said:
                    print("  " + entry[1])
                return 1
            time.sleep(0.1)
    if command == "after-key":
        mark, key = int(arguments[0]), arguments[1]
        time.sleep(float(arguments[2]) if len(arguments) > 2 else 3)
        heard = after_key(read_log(path), mark, key)
        if heard is None:
            print(f"Orca was told of no {key} key; it said:")
            for entry in phrases_after(read_log(path), mark):
                print("  " + show(entry))
            return 1
        for entry in heard:
            print(entry[1])
        return 0
    if command == "delay":
        mark, pattern, sent = int(arguments[0]), re.compile(arguments[1]), float(arguments[2])
        deadline = time.monotonic() + (float(arguments[3]) if len(arguments) > 3 else 10)
        lead = re.compile(arguments[4]) if len(arguments) > 4 and arguments[4] else None
        while True:
            said = [e for e in phrases_after(read_log(path), mark) if e[0] == "say" and not e[4]]
            for position, entry in enumerate(said):
                if pattern.search(entry[1]):
                    delay = unix_time_of(entry[3], sent) - sent
                    before = [e[1] for e in said[:position] if not (lead and lead.search(e[1]))]
                    place = "first" if not before else "after: " + " | ".join(before)
                    print(f"{delay:.3f} {place}")
                    return 0
            if time.monotonic() > deadline:
                print(f"never said /{pattern.pattern}/")
                return 1
            time.sleep(0.05)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
