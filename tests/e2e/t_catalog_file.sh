# Started with mycat.cat: the Read dialog offers MYCAT.CAT, Enter on the missing file asks
# "New File? ", Y gives an empty catalogue under that name, Write creates the file, and writing
# again makes MYCAT.BAK first.
dv_start mycat.cat
wait_for "Press Any Key To Start Dorvane!"
send Space
wait_for "Read Catalog from disk"
row 12 | grep -qF -- "-> MYCAT.CAT" || fail "the dialog does not offer MYCAT.CAT"
send Enter
wait_for "New File?"
send y
wait_row 20 "Main Menu"
row 10 | grep -qF "MYCAT.CAT" || fail "the catalogue title is not MYCAT.CAT"
[ -e "$WORK/MYCAT.CAT" ] && fail "New File? created a file before Write"
send W
wait_for "Write Catalog to disk"
row 12 | grep -qF -- "-> MYCAT.CAT" || fail "the Write dialog does not offer MYCAT.CAT"
send Enter
wait_row 20 "Main Menu"
[ -e "$WORK/MYCAT.CAT" ] || fail "Write did not create MYCAT.CAT"
[ -e "$WORK/MYCAT.BAK" ] && fail "a backup was made of a file that did not exist"
write_catalogue
wait_row 20 "Main Menu"
for _ in $(seq 40); do [ -e "$WORK/MYCAT.BAK" ] && break; sleep 0.05; done
[ -e "$WORK/MYCAT.BAK" ] || fail "writing again did not make MYCAT.BAK"
cmp -s "$WORK/MYCAT.CAT" "$WORK/MYCAT.BAK" || fail "the backup differs from the catalogue it copied"
ls "$WORK" | grep -qiE '(tmp|[$][$][$])$' && fail "a temporary file was left behind"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
