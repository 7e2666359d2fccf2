#!/bin/bash
# Installs the build into a temporary DESTDIR with cmake --install: the
# programs run from there, their gzipped manual pages render without a
# warning and read with man. Then make package builds the .deb: lintian finds
# no error and no warning in it, its programs are stripped with their debug
# symbols kept apart, its systemd units are there and nothing enables them,
# and unpacked into a directory they run and their manual pages read, and the
# README's sample and walkthrough work with nothing but the unpacked package.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/walkthrough.bash"

# The installed programs, as the build's install rules list them.
programs=$(sed -n '/^set(VAMO_INSTALLED_PROGRAMS$/,/^)$/p' "$source/CMakeLists.txt" | sed '1d;$d' | tr -d ' ')
[ -n "$programs" ] || fail "no VAMO_INSTALLED_PROGRAMS in CMakeLists.txt"

# check_tree <root> <what>: the programs, manual pages and documents under
# <root> (a prefix) are there and work.
check_tree() {
  local root=$1 what=$2
  for program in $programs; do
    [ -x "$root/bin/$program" ] || fail "$what: $program not in bin/"
    "$root/bin/$program" --help >"$work/out.txt" 2>&1 || fail "$what: $program --help: exit code $?"
    page=$root/share/man/man1/$program.1.gz
    [ -f "$page" ] || { fail "$what: no manual page $program.1.gz"; continue; }
    warnings=$(zcat "$page" | groff -ww -man -z 2>&1)
    [ -z "$warnings" ] || fail "$what: $program.1: groff says $warnings"
    text=$(MANWIDTH=80 MANPAGER=cat man -l "$page" 2>"$work/man.txt")
    [ $? -eq 0 ] && [ ! -s "$work/man.txt" ] || fail "$what: man $program: $(cat "$work/man.txt")"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
      grep -q "^$section" <<<"$text" || fail "$what: $program.1: no section $section"
    done
  done
  for program in $programs; do
    "$root/bin/$program" --version >"$work/out.txt" 2>&1 || fail "$what: $program --version: exit code $?"
    [ "$(wc -l <"$work/out.txt")" -eq 1 ] && grep -q "VAMO 3.0" "$work/out.txt" ||
      fail "$what: $program --version: $(cat "$work/out.txt")"
    # Every page names every other program.
    for other in $programs; do
      [ "$other" = "$program" ] && continue
      zcat "$root/share/man/man1/$program.1.gz" | sed -n '/^\.SH SEE ALSO/,$p' | grep -q "^\.BR $other (1)" ||
        fail "$what: $program.1 does not name $other under SEE ALSO"
    done
  done
  local doc=$root/share/doc/vamo
  for file in README.md copyright changelog.gz examples/VAMO.CFG examples/BINKLEY.CFG; do
    [ -s "$doc/$file" ] || fail "$what: no $file in share/doc/vamo"
  done
  cmp -s "$doc/examples/VAMO.CFG" "$source/examples/VAMO.CFG" || fail "$what: examples/VAMO.CFG differs"
  # What the installed README shows is installed beside it.
  for image in $(grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" | sed 's/.*(\(.*\))/\1/'); do
    [ -s "$doc/$image" ] || fail "$what: the README shows $image, which is not installed"
  done
  zcat "$doc/changelog.gz" | grep -q vamohtml || fail "$what: the changelog does not mention vamohtml"

  # The installed vamop scans the sample the installed vamosample makes,
  # vamocsv exports what it recorded.
  rm -rf "$work/sample"
  "$root/bin/vamosample" "$work/sample" >/dev/null || fail "$what: vamosample: exit code $?"
  (cd "$work/sample" && BINKLEY="$work/sample" "$root/bin/vamop" PACK </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
  [ "$code" -eq 0 ] || fail "$what: vamop PACK: exit code $code"
  "$root/bin/vamocsv" "$work/sample/SAVEOUT.HIS" >"$work/calls.csv" || fail "$what: vamocsv: exit code $?"
  rows=$(($(wc -l <"$work/calls.csv") - 1))
  [ "$rows" -eq $(($(stat -c %s "$work/sample/SAVEOUT.HIS") / 29)) ] || fail "$what: vamocsv wrote $rows rows"
}

dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >"$work/install.txt" 2>&1 ||
  { fail "cmake --install: $(cat "$work/install.txt")"; finish "install"; }
check_tree "$dest/usr/local" "cmake --install"

# The package, as the README builds it.
rm -f "$build"/vamo_*.deb
make -C "$source" BUILD="$build" package >"$work/package.txt" 2>&1 ||
  { fail "make package: $(tail -5 "$work/package.txt")"; finish "install and package"; }
deb=$(ls "$build"/vamo_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { fail "make package wrote no .deb"; finish "install and package"; }

command -v lintian >/dev/null || fail "lintian is missing (tools/ensure-deps.sh test)"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian: $(grep -cE '^[EW]: ' "$work/lintian.txt") errors or warnings"

# The systemd units of the periodic scan are in it; installing it enables
# nothing: no maintainer script, nothing in /etc.
dpkg-deb -c "$deb" >"$work/contents.txt"
for unit in vamo-scan.service vamo-scan.timer; do
  grep -q " \./usr/lib/systemd/system/$unit$" "$work/contents.txt" || fail ".deb: no $unit in /usr/lib/systemd/system"
done
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e: exit code $?"
[ "$(ls "$work/control" | tr '\n' ' ')" = "control md5sums " ] ||
  fail ".deb: maintainer scripts or other control files: $(ls "$work/control")"
grep ' \./etc/' "$work/contents.txt" && fail ".deb: files in /etc"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libncursesw6" <<<"$depends" || fail ".deb depends on '$depends', not libncursesw6"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 5 ] || fail ".deb has no extended description"

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x: exit code $?"
check_tree "$unpacked/usr" ".deb"
# The walkthrough as the package's own README has it, with its programs and
# examples only.
readme=$unpacked/usr/share/doc/vamo/README.md
try_sample "$unpacked/usr/bin" ".deb"
set_up "$unpacked/usr/bin" "$unpacked/usr/share/doc/vamo/examples" ".deb"
binkd_set_up "$unpacked/usr/bin" "$unpacked" ".deb"
for program in $programs; do
  readelf -S "$unpacked/usr/bin/$program" | grep -qE '\.symtab|\.debug_info' &&
    fail ".deb: $program is not stripped"
  debug=$build/debug/$program.debug
  readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "no debug symbols of $program in $debug"
  link=$(readelf --string-dump=.gnu_debuglink "$unpacked/usr/bin/$program" 2>/dev/null)
  grep -qF "$program.debug" <<<"$link" || fail ".deb: $program does not name $program.debug"
done

finish "install and package"
