#!/bin/bash
# Runs the built vamohtml on the sample's history after a scan: the page's
# totals equal SUMMARY.REP's, the page is well-formed (xmllint) and small,
# and headless Chromium renders it (a screenshot is made, on a wide screen
# and on a phone) with the totals in its DOM. The sample's page and those of
# a generated year and three years, rendered at 390 and 1280 pixels, light
# and dark, are measured from inside: nothing wider than the screen or cut
# off, chart text of 11 to 16 pixels, no axis labels that meet and no
# value of an axis over the columns; printed,
# the totals are on page 1 with every figure whole, no word runs past the
# paper's margin, and each chart is on the page of its heading.
# A scan holding the history's
# lock keeps the page waiting. Then the bad cases: a missing
# and a torn history file said and the page still written, a page that
# cannot be written, a target VAMO keeps, a wrong command line.
source "$(dirname "$0")/harness.bash"
html=$build/vamohtml

# page <directory> <arguments...>: vamohtml with BINKLEY and the current
# directory set to <directory>; output and exit code as run() keeps them.
page() {
  local dir=$1
  shift
  (cd "$dir" && BINKLEY="$dir" "$html" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
}

# chromium_run <arguments...>: headless Chromium as root in a container,
# with no network of its own and a new empty profile.
chromium_run() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "$@" 2>/dev/null
}

fresh
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
run "$work/sample" SUMMARY
[ "$code" -eq 0 ] || fail "SUMMARY: exit code $code"

page "$work/sample" --title "The Sample Point"
[ "$code" -eq 0 ] || fail "page: exit code $code"
[ -s "$work/err.txt" ] && fail "page: said $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "page: wrote on standard output"
pagefile=$work/sample/vamo.html
[ -f "$pagefile" ] || fail "no vamo.html"
[ "$(stat -c %s "$pagefile")" -lt 300000 ] || fail "page of $(stat -c %s "$pagefile") bytes"
xmllint --noout "$pagefile" 2>"$work/xml.txt" || fail "page not well-formed: $(head -3 "$work/xml.txt")"
head -c 15 "$pagefile" | grep -q '^<!DOCTYPE html>' || fail "no doctype"
grep -q '<html lang="en">' "$pagefile" || fail "no language"
grep -q '<title>The Sample Point</title>' "$pagefile" || fail "no title"
grep -Eq '<(script|link|img|iframe)|url\(|@import|https?:' "$pagefile" && fail "page loads or runs something"
grep -q 'prefers-color-scheme:dark' "$pagefile" || fail "no dark mode"
grep -q '@media print' "$pagefile" || fail "no print form"
[ "$(grep -o '<svg class="chart"' "$pagefile" | wc -l)" -ge 7 ] || fail "fewer than 7 charts"
[ "$(grep -o '<svg [^>]*role="img"[^>]*><title id=' "$pagefile" | wc -l)" -eq "$(grep -o '<svg class="chart"' "$pagefile" | wc -l)" ] ||
  fail "a chart without its title"

# The summary report's figures of each block, as the page's table rows.
expected_rows() {
  local block=$1 caption=$2
  tr -d '\r' <"$work/sample/SUMMARY.REP" | awk -v want="$block" -v caption="$caption" '
    /^Summary of outgoing/ { block = "out" } /^Summary of incoming/ { block = "in" }
    block != want { next }
    function row(label, a, b, c) {
      printf "<caption>%s</caption>.*<th scope=\"row\">%s</th><td>%s</td><td>%s</td><td>%s</td>\n", caption, label, a, b, c
    }
    /^Records/ { row("Records", $3, "", "") }
    /^Avarage calls per day/ { row("Average calls per day", "", "", $6) }
    /^Received bytes/ { row("Received bytes", $4, $5, $6) }
    /^Transmitted bytes/ { row("Transmitted bytes", $4, $5, $6) }
    /^Transfersummary/ { row("Transfer sum", $3, $4, $5) }
    /^Connecttime/ { row("Connect time", $3, $4, $5) }
    /^Costs/ { row("Costs", $3, $4, $5) }'
}
expected_rows out "Outgoing calls" >"$work/rows.txt"
expected_rows in "Incoming calls" >>"$work/rows.txt"
[ "$(wc -l <"$work/rows.txt")" -eq 14 ] || fail "SUMMARY.REP gave $(wc -l <"$work/rows.txt") figures, not 14"

check_rows() {
  local what=$1 file=$2
  tr -d '\n' <"$file" >"$work/flat.txt"
  while IFS= read -r pattern; do
    grep -Eq "$pattern" "$work/flat.txt" || fail "$what: no $pattern"
  done <"$work/rows.txt"
}
check_rows "page" "$pagefile"

# Rendered by Chromium: the DOM after parsing holds the same figures, and a
# screenshot is made on a wide screen and on a phone.
if command -v chromium >/dev/null; then
  chromium_run --dump-dom "file://$pagefile" >"$work/dom.html"
  [ -s "$work/dom.html" ] || fail "Chromium dumped no DOM"
  check_rows "Chromium's DOM" "$work/dom.html"
  for size in 1280,2400 390,844; do
    rm -f "$work/shot.png"
    chromium_run --window-size=$size --screenshot="$work/shot.png" "file://$pagefile" >/dev/null
    [ "$(head -c 8 "$work/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "no screenshot at $size"
  done
else
  fail "chromium is not installed (tools/ensure-deps.sh installs it)"
fi

# measure <page> <what>: the page in a frame as wide as a phone's and a
# wide screen's window, light and dark, measured by page_measure.js inside
# a copy of it. (A headless window is at least 500 pixels wide: a frame
# can be narrower.)
measure() {
  local pagefile=$1 what=$2 width scheme copy=$work/measured.html line seen
  grep -q '</body></html>$' "$pagefile" || { fail "$what: the page does not end in </body></html>"; return; }
  { sed 's#</body></html>$##' "$pagefile"; printf '<script>\n'; cat "$source/tests/e2e/page_measure.js"
    printf '</script></body></html>\n'; } >"$copy"
  for width in 390 1280; do
    printf '%s\n' '<!DOCTYPE html><html><body style="margin:0"><pre id="measured"></pre>' \
      "<iframe src=\"measured.html\" style=\"border:0;width:${width}px;height:900px\"></iframe>" \
      '<script>addEventListener("message", (e) => { measured.textContent = e.data; });</script>' \
      '</body></html>' >"$work/frame.html"
    for scheme in light dark; do
      chromium_run --window-size=1400,1000 --hide-scrollbars --virtual-time-budget=10000 \
        $([ $scheme = dark ] && echo --force-dark-mode) --dump-dom "file://$work/frame.html" |
        sed -n '/<pre id="measured">/,/<\/pre>/p' >"$work/measured.txt"
      line=$(grep -m1 '^viewport ' "$work/measured.txt")
      seen=$(echo "$line" | cut -d' ' -f2)
      if [ "$(echo "$line" | cut -d' ' -f3)" != $scheme ] || [ "${seen:-0}" != $width ]; then
        fail "$what at $width px, $scheme: not measured as such (${line:-no result})"
        continue
      fi
      read -r _ charts texts labels < <(grep -m1 '^counted ' "$work/measured.txt")
      [ "${charts:-0}" -ge 7 ] && [ "${texts:-0}" -ge 100 ] && [ "${labels:-0}" -ge 30 ] ||
        fail "$what at $width px, $scheme: ${charts:-no} charts, ${texts:-no} texts, ${labels:-no} axis labels measured"
      while IFS= read -r line; do
        fail "$what at $width px, $scheme: ${line#FAIL }"
      done < <(grep '^FAIL' "$work/measured.txt" | head -5)
    done
  done
}

# print <page> <what>: printed to PDF, page 1 holds the totals, each
# chart's heading and caption (the chart between them) share a page, and
# the long tables left out are named.
print_check() {
  local pagefile=$1 what=$2 heading caption page
  rm -f "$work/page.pdf"
  chromium_run --no-pdf-header-footer --print-to-pdf="$work/page.pdf" "file://$pagefile" >/dev/null
  pdftotext "$work/page.pdf" "$work/page.txt" 2>/dev/null || { fail "$what: no PDF printed"; return; }
  # The page on which a text first stands (lines joined; 0 when on none).
  page_of() { awk -v RS='\f' -v want="$1" '{ gsub(/\n/, " ") } index($0, want) { print NR; found = 1; exit }
    END { if (!found) print 0 }' "$work/page.txt"; }
  [ "$(page_of Totals)" = 1 ] || fail "$what printed: the totals are not on page 1"
  [ "$(awk -v RS='\f' 'NR == 1 { print gsub(/Last call/, "") }' "$work/page.txt")" = 3 ] ||
    fail "$what printed: page 1 does not hold both tables of totals whole"
  # Every figure of the totals stands whole on page 1, as often as the page
  # has it: a table cut at the paper's edge loses the ends of its figures.
  perl -e 'my ($page, $text) = @ARGV;
    open my $p, "<", $page or die; local $/; my $html = <$p>;
    my ($totals) = $html =~ m{<section id="totals">(.*?)</section>}s or exit 2;
    my %want; $want{$1}++ while $totals =~ m{<(?:td|b)>([^<]+?)\s*(?:<small>[^<]*</small>)?</(?:td|b)>}g;
    open my $t, "<", $text or die; my ($first) = split /\f/, <$t>;
    $first =~ s/\s+/ /g; $first = " $first ";
    for my $figure (sort keys %want) {
      my $seen = () = $first =~ /(?<=\s)\Q$figure\E(?=\s)/g;
      print "\"$figure\" $seen times of $want{$figure}\n" if $seen < $want{$figure};
    }' "$pagefile" "$work/page.txt" >"$work/cut.txt"
  [ $? -eq 0 ] || fail "$what printed: the totals' figures not read"
  [ ! -s "$work/cut.txt" ] || fail "$what printed: figures of the totals cut on page 1: $(head -3 "$work/cut.txt" | tr '\n' ' ')"
  # Nor runs a word over the right margin, on any page: the margins are
  # as wide on the right as on the left.
  pdftotext -bbox "$work/page.pdf" - 2>/dev/null | perl -ne '
    $width = $1 if /<page width="([\d.]+)"/;
    push @words, [$1, $2, $3] if /<word xMin="([\d.]+)" [^>]*xMax="([\d.]+)"[^>]*>([^<]*)</;
    END { my $left = $width; $_->[0] < $left and $left = $_->[0] for @words;
          printf "\"%s\" ends at %.1f of %.1f\n", $_->[2], $_->[1], $width - $left
            for grep { $_->[1] > $width - $left + 0.5 } @words }' >"$work/over.txt"
  [ ! -s "$work/over.txt" ] || fail "$what printed: over the right margin: $(head -3 "$work/over.txt" | tr '\n' ' ')"
  grep -q 'Left out of print: the table' "$work/page.txt" || fail "$what printed: not said what is left out"
  while IFS=$'\t' read -r heading caption; do
    page=$(page_of "$heading")
    [ "$page" != 0 ] && awk -v RS='\f' -v n="$page" -v want="$caption" '{ gsub(/\n/, " ") }
      NR == n && index($0, want) { found = 1 } END { exit !found }' "$work/page.txt" ||
      fail "$what printed: \"$heading\" on page $page, without its chart's caption \"$caption\""
  done < <(perl -ne 'while (/<div class="fig"><h2>([^<]*)<\/h2><figure>.*?<figcaption>((?:\S+ ){3})/g) { print "$1\t$2\n" }' "$pagefile" |
    sed 's/ $//')
}

if command -v chromium >/dev/null && command -v pdftotext >/dev/null; then
  measure "$pagefile" "the sample"
  print_check "$pagefile" "the sample"
  # A year of a generated log with a nodelist's names, scanned (a first
  # scan reads a year); three years of generated call files and day file.
  generated_base 300 BINKLEY.LOG 4000 365 13
  fresh_dir "$work/years"
  run "$work/years" PACK
  [ "$code" -eq 0 ] || fail "PACK of a year: exit code $code"
  page "$work/years" -o year.html
  [ "$code" -eq 0 ] || fail "page of a year: exit code $code"
  read -r year month day < <(date -d yesterday '+%Y %-m %-d')
  for file in SAVEOUT.HIS SAVEIN.HIS; do
    "$build/call_history_generator" "$work/years/$file" 5000 1095 "$year" "$month" "$day"
  done
  # A day record a day: the packed date, six counters, bytes in and out.
  perl -e 'my $first = time - 1095 * 86400;
    for my $i (0 .. 1094) {
      my @t = localtime($first + $i * 86400);
      my $day = ($t[5] + 1900 - 1980) << 25 | ($t[4] + 1) << 21 | $t[3] << 16;
      print pack("Vv6V2", $day, 5 + $i % 7, 3 + $i % 5, 0, $i % 13, $i % 9, 8,
                 100000 + $i * 7919 % 9000000, 50000 + $i * 104729 % 4000000);
    }' >"$work/years/TRANSFER.HIS"
  page "$work/years" -o three-years.html --currency EUR
  [ "$code" -eq 0 ] || fail "page of three years: exit code $code"
  grep -q '<h2>Calls per week</h2>' "$work/years/year.html" || fail "a year: not by week"
  grep -q '<h2>Calls per month</h2>' "$work/years/three-years.html" || fail "three years: not by month"
  for name in year three-years; do
    measure "$work/years/$name.html" "$name"
    print_check "$work/years/$name.html" "$name"
  done
else
  fail "chromium or pdftotext is not installed (tools/ensure-deps.sh installs them)"
fi

# The README's line for cron: a fresh page after each scan.
mkdir -p "$work/www"
(cd "$work/sample" && BINKLEY="$work/sample" "$bin" PACK >/dev/null && "$html" -o "$work/www/mail.html") ||
  fail "the cron line: exit code $?"
grep -q '<caption>Outgoing calls</caption>' "$work/www/mail.html" || fail "the cron line wrote no page"

# The README's other examples.
page "$work/sample" --days 365 --title "Mail of 2:2426/1510" --currency EUR -o "$work/www/mail.html"
[ "$code" -eq 0 ] || fail "--days 365: exit code $code"
grep -q '<title>Mail of 2:2426/1510</title>' "$work/www/mail.html" || fail "--days 365: not the title"
(cd "$work/sample" && BINKLEY="$work/sample" "$html" --from 2026-01-01 --to 2026-06-30 -o - >half-year.html) ||
  fail "--from --to -o -: exit code $?"
grep -q 'Mail calls: 2026-01-01 to 2026-06-30' "$work/sample/half-year.html" || fail "--from --to: not the period"

page "$work/sample" -o - --days 7 --currency EUR
[ "$code" -eq 0 ] || fail "-o -: exit code $code"
head -c 15 "$work/out.txt" | grep -q '^<!DOCTYPE html>' || fail "-o -: no page on standard output"
grep -q ' EUR</td>' "$work/out.txt" || fail "--currency: no amount in EUR"

# A scan holding the history's lock: the page says that it waits, then
# reads the history whole once the lock is let go of. The lock is held
# until the page has said so, however long a busy machine takes to get there.
hold_lock -x "$work/sample/VAMOLOCK.VAM"
: >"$work/err.txt"
(cd "$work/sample" && BINKLEY="$work/sample" "$html" -o waited.html </dev/null >"$work/out.txt" \
  2>"$work/err.txt") &
waiting=$!
await 60 "$work/err.txt" "waiting for it"
release_lock
wait "$waiting"
code=$?
[ "$code" -eq 0 ] || fail "lock held: exit code $code"
grep -qF "The history in $work/sample is being updated by another vamop; waiting for it" \
  "$work/err.txt" || fail "lock held: no line saying that the page waits: $(cat "$work/err.txt")"
grep -q '<caption>Outgoing calls</caption>' "$work/sample/waited.html" || fail "lock held: no page"

# A missing incoming file and a torn outgoing file: said, and the page of
# the rest written.
cp "$work/sample/SAVEOUT.HIS" "$work/saveout"
printf 'twelve bytes' >>"$work/sample/SAVEOUT.HIS"
mv "$work/sample/SAVEIN.HIS" "$work/savein"
page "$work/sample" -o torn.html
[ "$code" -eq 0 ] || fail "torn and missing: exit code $code"
grep -q "SAVEOUT.HIS ends in 12 bytes of a torn record; they are left out" "$work/err.txt" ||
  fail "torn: not said ($(cat "$work/err.txt"))"
grep -q "Can't open .*SAVEIN.HIS: no such file" "$work/err.txt" || fail "missing: not said"
grep -q 'SAVEIN.HIS could not be read' "$work/sample/torn.html" || fail "missing: no note in the page"
grep -q '<caption>Outgoing calls</caption>' "$work/sample/torn.html" || fail "torn: no totals"
cp "$work/saveout" "$work/sample/SAVEOUT.HIS"
mv "$work/savein" "$work/sample/SAVEIN.HIS"

# Nothing written: a page that cannot be written, a target VAMO keeps.
page "$work/sample" -o /nonexistent/dir/x.html
[ "$code" -eq 1 ] || fail "output not creatable: exit code $code"
grep -qx "Can't create /nonexistent/dir/x.html: No such file or directory" "$work/err.txt" ||
  fail "output not creatable: $(cat "$work/err.txt")"
(cd "$work/sample" && BINKLEY="$work/sample" "$html" -o - >/dev/full 2>"$work/err.txt")
[ $? -eq 1 ] || fail "full disk: exit code not 1"
grep -qx "Can't write the page to standard output: No space left on device" "$work/err.txt" ||
  fail "full disk: $(cat "$work/err.txt")"
# A page larger than ulimit -f allows: said, exit code 1, no death by
# SIGXFSZ, and no part of it left.
(cd "$work/sample" && ulimit -f 1 && BINKLEY="$work/sample" "$html" -o small.html \
  </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
[ "$code" -eq 1 ] || fail "ulimit -f 1: exit code $code"
grep -qx "Can't write small.html: File too large" "$work/err.txt" || fail "ulimit -f 1: $(cat "$work/err.txt")"
compgen -G "$work/sample/small.html*" >/dev/null && fail "ulimit -f 1: a part of the page is left"
page "$work/sample" -o saveout.his
[ "$code" -eq 1 ] || fail "target SAVEOUT.HIS: exit code $code"
grep -q "a file VAMO reads or keeps" "$work/err.txt" || fail "target SAVEOUT.HIS: not said"
cmp -s "$work/sample/SAVEOUT.HIS" "$work/saveout" || fail "target SAVEOUT.HIS: the history changed"

page "$work/sample" --days 0
[ "$code" -eq 2 ] || fail "--days 0: exit code $code"
grep -q '^usage: vamohtml' "$work/err.txt" || fail "--days 0: no usage line"
page "$work/sample" --help
[ "$code" -eq 0 ] || fail "--help: exit code $code"
grep -q '^usage: vamohtml' "$work/out.txt" || fail "--help: no usage on standard output"

finish "vamohtml end-to-end"
