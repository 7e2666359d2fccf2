#!/bin/bash
# Draws the README's pictures from the demo, the sample mailer directory of
# a fixed day (18 December 2026), so that they show what `make demo` shows:
#
#   tools/readme-pictures.sh [build-dir]          redraw them into README.md
#                                                 and doc/vamohtml-sample.png
#   tools/readme-pictures.sh --check [build-dir]  exit 1 when README.md shows
#                                                 another viewer than the demo's
#
# Either way the figures the README's text quotes from the demo must be the
# demo's: its scan line ("Scanned ... over 22 days") and the number of calls
# in "record N of M".
#
# The viewer is drawn by vamop VIEW in a detached tmux session of 80x25 (on
# a socket of its own); the README shows its frame with the last nine calls.
# The page is vamohtml's, as the README's first vamohtml line writes it,
# photographed by headless Chromium. Its pixels follow the fonts of the
# machine, so what is checked is the text of the totals it shows, which the
# redraw keeps beside it in doc/vamohtml-sample.txt.
set -u
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
readme=$source/README.md
work=$(mktemp -d)
socket=vamo_pictures$$
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
day="2026-12-18 12:00:00"

die() { echo "readme-pictures: $*" >&2; exit 1; }
for tool in tmux faketime; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/ensure-deps.sh test)"
done

demo=$work/demo
"$build/vamosample" "$demo" 2026 12 18 >/dev/null || die "vamosample failed"
(cd "$demo" && BINKLEY=$demo faketime "$day" "$build/vamop" PACK </dev/null 2>/dev/null) >"$work/scan.txt" ||
  die "vamop PACK failed"
scan_line=$(grep '^Scanned ' "$work/scan.txt") || die "vamop PACK said no 'Scanned' line"
calls=$(($(stat -c %s "$demo/SAVEOUT.HIS") / 29))

# The README's text, its lines joined: every scan line it quotes, and every
# "record N of M" it shows, is the demo's.
text=$(tr '\n' ' ' <"$readme" | tr -s ' ')
quoted=$(grep -o '`Scanned [^`]*`' <<<"$text" | tr -d '`')
[ -n "$quoted" ] || die "README.md quotes no scan line of the demo"
while IFS= read -r line; do
  [ "$line" = "$scan_line" ] || die "README.md quotes the scan line '$line'; the demo says '$scan_line'"
done <<<"$quoted"
while IFS= read -r total; do
  [ "$total" = "$calls" ] || die "README.md shows 'record ... of $total'; the demo has $calls outbound calls"
done < <(grep -oE 'record [0-9]+ of [0-9]+' <<<"$text" | awk '{ print $4 }')

# The viewer, as a sysop sees it on 80x25.
tmux -L "$socket" -f /dev/null new-session -d -s demo -x 80 -y 25 \
  "cd '$demo' && env TERM=xterm-256color LC_ALL=C.UTF-8 BINKLEY='$demo' faketime '$day' '$build/vamop' VIEW"
screen=
for _ in $(seq 600); do
  screen=$(tmux -L "$socket" capture-pane -p -t demo 2>/dev/null)
  grep -q "record [0-9]* of [0-9]*" <<<"$screen" && break
  sleep 0.05
done
grep -q "record [0-9]* of [0-9]*" <<<"$screen" || die "the viewer never drew its list"
tmux -L "$socket" kill-server 2>/dev/null
# Top border, column header and rule, the last nine rows of the list, the
# bottom border and the key line.
picture=$( (sed -n '1,3p' <<<"$screen"; sed -n '15,25p' <<<"$screen") | sed 's/ *$//; s/^/    /')

# The README's picture: the indented block after the marker line.
marker='<!-- The viewer below is drawn by tools/readme-pictures.sh. -->'
grep -qxF "$marker" "$readme" || die "README.md has no line '$marker'"
shown=$(awk -v m="$marker" '$0 == m { on = 1; next }
                            on && /^    / { print; seen = 1; next }
                            on && (seen || !/^$/) { exit }' "$readme")
# The page, from the first vamohtml line of the README, and the text of
# the totals at its top, a line a figure or word.
(cd "$demo" && BINKLEY=$demo faketime "$day" "$build/vamohtml" </dev/null) || die "vamohtml failed"
page_text=$(perl -0ne 'm{<section id="totals">(.*?)</section>}s or exit 1; my $t = $1;
  $t =~ s/<[^>]*>/\n/g; print join("\n", grep { /\S/ } map { s/^\s+|\s+$//gr } split /\n/, $t), "\n"' \
  "$demo/vamo.html") || die "the demo's page has no totals"
if $check; then
  good=true
  if [ "$shown" != "$picture" ]; then
    echo "README.md shows another viewer than the demo draws (tools/readme-pictures.sh redraws it):"
    diff <(echo "$shown") <(echo "$picture")
    good=false
  fi
  if [ "$page_text" != "$(cat "$source/doc/vamohtml-sample.txt" 2>/dev/null)" ]; then
    echo "doc/vamohtml-sample.png shows other totals than the demo's page (tools/readme-pictures.sh redraws it):"
    diff <(cat "$source/doc/vamohtml-sample.txt" 2>/dev/null) <(echo "$page_text") | head -10
    good=false
  fi
  $good
  exit
fi
printf '%s\n' "$picture" >"$work/picture.txt"
awk -v m="$marker" -v file="$work/picture.txt" '
  state == 0 && $0 == m { print; print ""; while ((getline line < file) > 0) print line; print ""; state = 1; next }
  state == 1 && /^$/ { next }
  state == 1 && /^    / { state = 2; next }
  state == 2 && /^    / { next }
  state == 2 && /^$/ { state = 3; next }
  { print }' "$readme" >"$work/README.md" && cp "$work/README.md" "$readme"

# The page's picture into doc/, and the text of its totals beside it.
command -v chromium >/dev/null || die "chromium is missing (tools/ensure-deps.sh test): the page's picture is as it was"
timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
  --user-data-dir="$work/profile" --window-size=900,1400 --screenshot="$source/doc/vamohtml-sample.png" \
  "file://$demo/vamo.html" >/dev/null 2>&1 || die "chromium could not photograph the page"
printf '%s\n' "$page_text" >"$source/doc/vamohtml-sample.txt"
