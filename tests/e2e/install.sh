#!/bin/bash
# Installs the build into a temporary DESTDIR with cmake --install: the three
# programs run from there, the manual pages render without a warning; then
# cpack builds the .deb with its runtime dependencies.
source "$(dirname "$0")/harness.bash"

dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >"$work/install.txt" 2>&1 ||
  { fail "cmake --install: $(cat "$work/install.txt")"; finish "install"; }
root=$dest/usr/local
for program in vamop xferconv vamocsv; do
  [ -x "$root/bin/$program" ] || fail "$program not installed in bin/"
  [ -f "$root/share/man/man1/$program.1" ] || fail "no manual page $program.1"
done

"$root/bin/vamop" --version >"$work/out.txt" 2>&1 || fail "installed vamop --version: exit code $?"
grep -q "VAMO 3.0" "$work/out.txt" || fail "installed vamop --version: $(cat "$work/out.txt")"
"$root/bin/xferconv" --help >"$work/out.txt" 2>&1 || fail "installed xferconv --help: exit code $?"
"$root/bin/vamocsv" --help >"$work/out.txt" 2>&1 || fail "installed vamocsv --help: exit code $?"

# The installed vamop scans the sample, vamocsv exports what it recorded.
fresh
(cd "$work/sample" && BINKLEY="$work/sample" "$root/bin/vamop" PACK </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
[ "$code" -eq 0 ] || fail "installed vamop PACK: exit code $code"
"$root/bin/vamocsv" "$work/sample/SAVEOUT.HIS" >"$work/calls.csv" || fail "installed vamocsv: exit code $?"
rows=$(($(wc -l <"$work/calls.csv") - 1))
[ "$rows" -eq $(($(stat -c %s "$work/sample/SAVEOUT.HIS") / 29)) ] || fail "vamocsv wrote $rows rows"

for page in "$root"/share/man/man1/*.1; do
  name=$(basename "$page")
  warnings=$(groff -ww -man -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$name: groff says $warnings"
  text=$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$name: no section $section"
  done
done

if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1) ||
    fail "cpack: $(tail -5 "$work/cpack.txt")"
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
  if [ -n "$deb" ]; then
    depends=$(dpkg-deb -f "$deb" Depends)
    grep -q "libncursesw6" <<<"$depends" || fail ".deb depends on '$depends', not libncursesw6"
    contents=$(dpkg-deb -c "$deb")
    for file in usr/bin/vamop usr/bin/xferconv usr/bin/vamocsv usr/share/man/man1/vamop.1; do
      grep -q "\./$file\$" <<<"$contents" || fail ".deb lacks $file"
    done
  else
    fail "cpack wrote no .deb"
  fi
else
  fail "dpkg-shlibdeps or dpkg-deb is missing (tools/ensure-deps.sh)"
fi

finish "install and package"
