#!/usr/bin/env bash
# Folders of src/ are floors: a file includes headers of its own folder or of
# a floor below, never of a floor above or of another folder on its floor.
# Prints each offending include and exits 1 when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

floor() {
  case "$1" in
    base) echo 0 ;;
    platform) echo 1 ;;
    frame) echo 2 ;;
    nodelist) echo 3 ;;
    history) echo 4 ;;
    scan) echo 5 ;;
    textui) echo 6 ;;
    mailerstats | converter | export) echo 7 ;;
    screens | reports) echo 8 ;;
    app) echo 9 ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  own=${file#src/}; own=${own%%/*}
  own_floor=$(floor "$own")
  if [[ -z "$own_floor" ]]; then
    echo "$file: folder $own has no floor"; status=1; continue
  fi
  while IFS= read -r target; do
    [[ "$target" == "$own" ]] && continue
    target_floor=$(floor "$target")
    if [[ -z "$target_floor" || "$target_floor" -ge "$own_floor" ]]; then
      echo "$file includes $target/ (floor ${target_floor:-none}, its own $own_floor)"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/.*/\1/p' "$file" | sort -u)
done < <(find src -mindepth 2 -type f \( -name '*.h' -o -name '*.cc' \) | sort)
exit $status
