# Print through the default printer command `lp` to a real print spooler: a CUPS server of this
# test's own (its configuration, spool, logs and programs in the work directory, on a port of
# its own and a socket there), with a PDF queue of cups-pdf, its default destination. The
# report of the sample diskette's list is printed with Y, the PDF that comes out is read back
# with pdftotext, and every entry of the same list written to a list file is found in it.
# The server is started and stopped here, whatever happens.
#
# Two things are the test's own: cups-pdf reads its settings from /etc/cups only, so the queue
# has a file there named after it (cups-pdf-QUEUE.conf, sending the PDF into the work directory),
# removed at the end; and plain text goes to PostScript through ghostscript's own text printer
# (gslp.ps, in Courier) instead of texttopdf, whose PDF holds its glyphs by number with no text
# that pdftotext could give back.
src=${DORVANE_SOURCE_DIR:?}
for tool in /usr/sbin/cupsd lpadmin lp lpstat pdftotext gs /usr/lib/cups/backend/cups-pdf; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -f "$ppd" ] || fail "no cups-pdf PPD"
gslp=$(ls /usr/share/ghostscript/*/lib/gslp.ps 2>/dev/null | head -n 1)
[ -n "$gslp" ] || fail "no gslp.ps of ghostscript"

"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"

# The filters run as the spooler's user: they must reach the spool in the work directory.
chmod 711 "$WORK"
cups=$WORK/cups
queue="DVTEST$$"
mkdir -p "$cups/etc/ppd" "$cups/spool" "$cups/cache" "$cups/state" "$cups/log" "$cups/pdf" \
  "$cups/pdf-spool" "$cups/bin/filter" "$cups/home"
install -d -m 1777 "$cups/tmp"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export CUPS_SERVER="127.0.0.1:$port"

cat >"$cups/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $cups/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$cups/etc/cups-files.conf" <<EOF
ServerRoot $cups/etc
ServerBin $cups/bin
DataDir /usr/share/cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
SystemGroup root
EOF
# The spooler's programs are Debian's, with the text filter of this test beside them.
for dir in /usr/lib/cups/*; do
  [ "$(basename "$dir")" = filter ] || ln -s "$dir" "$cups/bin/$(basename "$dir")"
done
ln -s /usr/lib/cups/filter/* "$cups/bin/filter/"
cat >"$cups/bin/filter/dvtexttops" <<EOF
#!/bin/sh
if [ -n "\$6" ]; then file=\$6; else file=\${TMPDIR:-/tmp}/dvtext.\$\$; cat >"\$file"; fi
exec gs -q -dNOSAFER -dBATCH -dNOPAUSE -sDEVICE=ps2write -sOutputFile=- -- "$gslp" "\$file"
EOF
chmod 755 "$cups/bin/filter/dvtexttops"
echo "text/plain application/vnd.cups-postscript 1 dvtexttops" >"$cups/etc/dvtext.convs"
cat >"/etc/cups/cups-pdf-$queue.conf" <<EOF
Out $cups/pdf
AnonDirName $cups/pdf
Spool $cups/pdf-spool
Log $cups/log
Grp root
EOF

cups_pid=""
stop_cups() {
  if [ -n "$cups_pid" ]; then
    kill "$cups_pid" 2>/dev/null
    wait "$cups_pid" 2>/dev/null
  fi
  cups_pid=""
  rm -f "/etc/cups/cups-pdf-$queue.conf"
}
# Before the clean-up of the test's shell (the terminal, the work directory).
eval "$(trap -p EXIT | sed "s/^trap -- '/trap -- 'stop_cups; /")"

/usr/sbin/cupsd -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" &
cups_pid=$!
for ((i = 0; i < 100; i++)); do
  lpstat -r 2>/dev/null | grep -q "scheduler is running" && break
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q "scheduler is running" || fail "the print server did not start: $(tail -n 5 "$cups/log/error_log")"
lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" 2>/dev/null || fail "the PDF queue could not be made"
lpadmin -d "$queue" || fail "the PDF queue could not be made the default"

start_in_terminal "CUPS_SERVER=$CUPS_SERVER HOME=$cups/home $DORVANE_BIN --drive A=$WORK/disk"
to_main_menu
open_read_disks
send Enter
wait_row 8 "Last Vol. Read: SAMPLE"
send Escape
wait_row 20 "Main Menu"
send V
wait_row 20 "Command Menu"
# The same list into a list file first: the entries the printed report must hold.
send P
wait_row 15 "Print Catalog"
send D
wait_row 17 "<ENTER> = DVLOG.LST"
send Enter
wait_row 20 "Command Menu"
send P
wait_row 15 "Print Catalog"
send Y
wait_row 20 "Command Menu" 30
for ((i = 0; i < 600; i++)); do
  pdf=$(ls "$cups/pdf"/*.pdf 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$pdf" ] || fail "no PDF came out of the queue: $(grep -E '^E' "$cups/log/error_log" | tail -n 3)"
text=$(pdftotext -layout "$pdf" -) || fail "pdftotext could not read $pdf"
grep -qF "CATALOG LIST of DVLOG.CAT" <<<"$text" || fail "the PDF has no page header"
grep -qF "Summary of catalogue name: DVLOG.CAT" <<<"$text" || fail "the PDF has no summary"
names=$(awk 'NR > 4 && /^\r?$/ { exit } NR > 4 { n = substr($0, 5, 14); sub(/ +$/, "", n); print n }' "$WORK/DVLOG.LST")
[ "$(wc -l <<<"$names")" -ge 10 ] || fail "the list file holds too few entries: $names"
while read -r name; do
  grep -qF -- "$name" <<<"$text" || fail "the printed report lacks the entry $name"
done <<<"$names"

sleep 0.2
send Escape
wait_row 20 "Main Menu"
quit_discarding_changes
stop_terminal
stop_cups
true
