#!/usr/bin/env python3
"""What the soak needs: a big catalogue and random key scripts.

    soak.py catalogue ENTRIES OUT   a catalogue file of about ENTRIES entries: volumes with
                                    categories, a listing a directory (its path as the listing's
                                    comment), files, subdirectories, ZIP archives with their
                                    members listed, and comments on every few entries
    soak.py keys SEED COUNT OUT     COUNT random keys a user could type anywhere in the program,
                                    but never K (Kill) or O (O-sys), then the way back to the
                                    main menu, a Write and the exit
"""
import random
import sys

CATEGORIES = ["NONE", "GAMES", "WORK", "BACKUP", "PHOTOS", "MUSIC", "TOOLS"]


def node(out, disk, attr, size, stamp, category, comment, more, children, name):
    out.append("%d %d %d %d %-10s%s%s%s%s\r\n" % (
        disk, attr, size, stamp, category[:10], "T" if comment is not None else "F",
        "T" if more else "F", "T" if children else "F", name))
    if comment is not None:
        out.append(comment + "\r\n")


def catalogue(total, path):
    rng = random.Random(1992)
    volumes = max(1, min(40, total // 5000))
    per_volume = max(1, total // volumes)
    with open(path, "w", encoding="latin-1", newline="") as f:
        for v in range(volumes):
            out = []
            label = "VOL%04d:" % v
            category = CATEGORIES[v % len(CATEGORIES)]
            node(out, v + 1, 24, 1000000 + v, 413299648 + v, category, None, v + 1 < volumes, True, label)
            dirs = max(1, per_volume // 40)
            for d in range(dirs):
                archive = d % 5 == 4
                where = label + "\\D%03d" % (d // 5) + ("\\PACK%03d.ZIP" % d if archive else "\\S%03d" % d)
                count = 40 if d + 1 < dirs else max(1, per_volume - 40 * (dirs - 1))
                node(out, 0, 0, 0, 0, "NONE", where, d + 1 < dirs, True, "")
                for e in range(count):
                    last = e + 1 == count
                    comment = None
                    if e % 7 == 3:
                        comment = "note %d of %s" % (e, where[-20:])
                    if archive:
                        node(out, v + 1, 0, rng.randrange(1, 100000), 400000000 + e, category, comment,
                             not last, False, "%03d/%04d.TXT" % (d, e))
                    elif e % 9 == 0:
                        node(out, v + 1, 16, -1, 406077440, category, comment, not last, False, "SUB%05d" % e)
                    else:
                        ext = ("TXT", "ZIP", "ARC", "DOC", "EXE")[e % 5]
                        node(out, v + 1, 32, rng.randrange(0, 10 ** 7), 392398245 + e, category, comment,
                               not last, False, "F%06d.%s" % (e + 1000 * d, ext))
            f.write("".join(out))


# Key words by how often a user presses them: moving about most, then Enter and Esc, then the
# letters, digits and signs of the menus and the fields. K and O are left out: Kill erases files
# and O-sys starts a shell; the other tools run stand-ins (the soak's PATH). Y is rare.
MOVES = [0x4800, 0x5000, 0x4B00, 0x4D00, 0x4900, 0x5100, 0x4700, 0x4F00]
EDITS = [0x0E08, 0x5300, 0x2E00, 0x3B00, 0x0F09]
LETTERS = [c for c in "ABCDEFGHIJLMNPQRSTUVWXZabcdefghijlmnpqrstuvwxz0123456789*#<>,.?- :\\"]


def char_key(c):
    scan = {" ": 0x39, "*": 0x09, "#": 0x04, "<": 0x33, ">": 0x34, ",": 0x33, ".": 0x34, "?": 0x35,
            "-": 0x0C, ":": 0x27, "\\": 0x2B}
    rows = {"1234567890": 0x02, "qwertyuiop": 0x10, "asdfghjkl": 0x1E, "zxcvbnm": 0x2C}
    low = c.lower()
    for row, first in rows.items():
        if low in row:
            code = first + row.index(low)
            break
    else:
        code = scan[c]
    return code << 8 | ord(c)


def keys(seed, count, path):
    rng = random.Random(seed)
    lines = ["# soak keys, seed %d" % seed, "0x3920", "0x1C0D"]  # title, read DVLOG.CAT
    for _ in range(count):
        r = rng.random()
        if r < 0.40:
            key = "0x%04X" % rng.choice(MOVES)
        elif r < 0.50:
            key = "0x1C0D"
        elif r < 0.55:
            key = "0x011B"
        elif r < 0.60:
            key = "0x%04X" % rng.choice(EDITS)
        elif r < 0.62:
            key = "click:%d,%d" % (rng.randint(1, 80), rng.randint(1, 25))
        elif r < 0.625:
            key = "0x1559"  # Yes: rare, since Esc at the main menu and Yes end the round
        else:
            key = "0x%04X" % char_key(rng.choice(LETTERS))
        lines.append(("ahead:" if rng.random() < 0.02 else "") + key)
    # Back to the main menu from wherever the keys left it (Esc backs out; N leaves the exit box
    # and the questions that wait for Y or N), then Write under the name offered, and leave.
    for _ in range(6):
        lines += ["0x011B"] * 8 + ["0x314E"]
    lines += ["0x1157", "0x1C0D", "0x011B", "0x1559"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if sys.argv[1] == "catalogue":
    catalogue(int(sys.argv[2]), sys.argv[3])
else:
    keys(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
