#!/bin/sh
# check_printout.sh PDF: checks the printout of the print scenario (dept10.xml on the sample
# screen, two copies): two pages across the paper (the page is wider than tall) with the same
# words, every label caption and filled field value at its layout place (millimetres from the
# corner of the printable area, which the title label gives), nothing of the command buttons
# and nothing for the empty fields.
set -eu
pdf=${1:?usage: check_printout.sh PDF}
[ -f "$pdf" ] || { echo "check_printout: no printout at $pdf" >&2; exit 1; }

pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" = 2 ] || { echo "check_printout: $pages page(s), expected 2 (two copies)" >&2; exit 1; }
across=$(pdfinfo "$pdf" | awk '/^Page size:/ { print ($3 > $5) ? "yes" : "no" }')
[ "$across" = yes ] || { echo "check_printout: the pages are upright, expected across the paper" >&2; exit 1; }

# The words of the page and where their top-left corners are: text, left, top (mm).
expected='部門・社員登録 10 4
部門番号 10 18
10 40 18
部門名 70 18
企画① 95 18
社員番号 10 34
氏名 40 34
職種 90 34
上司 130 34
入社日 160 34
7001 10 43
山田太郎 40 43
部長 90 43
1998/04/01 160 43
7002 10 52
佐藤花子 40 52
課長 90 52
7001 130 52
2001/10/01 160 52
7003 10 61
鈴木一郎 40 61
主任 90 61
7002 130 61
2004/06/01 160 61
7004 10 70
髙橋健 40 70
社員 90 70
7003 130 70
2010/04/01 160 70'

pdftotext -bbox "$pdf" - | awk -v expected="$expected" '
function fail(msg) { print "check_printout: " msg > "/dev/stderr"; failed = 1 }
/<page / { page++ }
/<word / {
    line = $0
    match(line, /xMin="[0-9.]+"/); x = substr(line, RSTART + 6, RLENGTH - 7) / 72 * 25.4
    match(line, /yMin="[0-9.]+"/); y = substr(line, RSTART + 6, RLENGTH - 7) / 72 * 25.4
    sub(/.*">/, "", line); sub(/<\/word>.*/, "", line)
    n[page]++
    text[page, n[page]] = line; left[page, n[page]] = x; top[page, n[page]] = y
}
END {
    count = split(expected, rows, "\n")
    for (p = 1; p <= 2; p++) {
        if (n[p] != count) fail("page " p " holds " n[p] " words, expected " count)
        for (i = 1; i <= n[p]; i++)
            if (text[p, i] ~ /^(読込|保存|クリア|印刷)$/) fail("page " p ": a command button was printed: " text[p, i])
    }
    # The corner of the printable area, from the title at (10, 4).
    for (i = 1; i <= n[1]; i++) if (text[1, i] == "部門・社員登録") { ox = left[1, i] - 10; oy = top[1, i] - 4; found = 1 }
    if (!found) fail("the title label was not printed")
    else if (ox < 0 || ox > 20 || oy < 0 || oy > 20) fail("the printable area starts at an odd place: " ox ", " oy " mm")
    for (r = 1; r <= count; r++) {
        split(rows[r], f, " ")
        for (p = 1; p <= 2; p++) {
            hit = 0
            for (i = 1; i <= n[p]; i++) {
                if (index(text[p, i], f[1]) != 1) continue
                dx = left[p, i] - ox - f[2]; dy = top[p, i] - oy - f[3]
                if (dx < 0) dx = -dx
                if (dy < 0) dy = -dy
                if (dx <= 0.5 && dy <= 0.5) hit = 1
            }
            if (!hit) fail("page " p ": \"" f[1] "\" is not at " f[2] ", " f[3] " mm")
        }
    }
    exit failed
}'
echo "check_printout: $pdf holds two pages with every value in its place"
