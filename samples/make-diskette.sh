#!/usr/bin/env bash
# Gives the sample diskette the dates and the read-only file git does not keep.
set -eu
disk="$(cd "$(dirname "$0")" && pwd)/diskette"
stamp() { touch -h -d "$1" "$disk/$2"; }
chmod u+w "$disk/CONFIG.SYS"
stamp "1993-11-02 08:15:00" "AUTOEXEC.BAT"
stamp "1993-11-02 08:16:30" "CONFIG.SYS"
stamp "1994-05-20 17:45:10" "README.TXT"
stamp "1994-05-20 17:50:00" "Read Me First.txt"
stamp "1994-01-01 12:00:00" ".hidden"
stamp "1994-01-01 12:00:00" ".DVLABEL"
stamp "1992-06-30 09:00:00" "DOCS/MANUAL.DOC"
stamp "1994-04-04 16:20:44" "DOCS/Quarterly Report 1994.doc"
stamp "1991-12-24 23:59:58" "DOCS/OLD/LETTER.TXT"
stamp "1990-02-14 10:10:10" "GAMES/TETRIS.COM"
stamp "1994-06-01 20:00:00" "GAMES/SCORES.DAT"
stamp "1992-08-08 08:08:08" "UTILS/LIST.COM"
stamp "1993-03-03 13:33:32" "UTILS/notes.backup"
stamp "1994-02-28 00:00:00" "UTILS/EMPTY.TXT"
stamp "1994-03-04 09:00:00" "PACK.ZIP"
stamp "1993-07-10 10:10:10" "UTILS/TOOLS.ARC"
stamp "1991-12-24 23:00:00" "DOCS/OLD"
stamp "1992-06-30 09:00:00" "DOCS"
stamp "1990-02-14 10:00:00" "GAMES"
stamp "1992-08-08 08:00:00" "UTILS"
# A read-only file: the owner's write bit off gives the DOS read-only attribute.
chmod a-w "$disk/CONFIG.SYS"
