# Shared by the end-to-end scripts, which source it with the build directory
# and the source directory as their arguments.
set -u
build=$(cd "$1" && pwd)
source=$(cd "${2:-.}" && pwd)
bin=$build/vamop
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <directory> <arguments...>: vamop with BINKLEY and the current
# directory set to <directory>, no input; standard output in $work/out.txt,
# standard error in $work/err.txt, exit code in $code.
run() {
  local dir=$1
  shift
  (cd "$dir" && BINKLEY="$dir" "$bin" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
}

# fresh: a new copy of the sample mailer directory in $work/sample.
fresh() {
  rm -rf "$work/sample"
  cp -r "$source/examples" "$work/sample"
}

# finish <name>: the verdict of the script, as its last command.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: all passed"
  exit 0
}
