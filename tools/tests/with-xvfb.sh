#!/bin/bash
# Checks tools/with-xvfb: many started at once each get a display of their
# own that takes their connection and has the test extension, at the size
# asked for; the command's status comes back; a server that cannot start
# is reported, not run past.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
run=$here/tools/with-xvfb
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
fail() { echo "with-xvfb check: $*" >&2; failed=1; }

# Two waves of sixteen at once: with a free number looked for before the
# server starts, one wave of fourteen gave two commands a display they
# could not open in about every other try.
for wave in 1 2; do
  for i in $(seq 1 16); do
    "$run" -s "-screen 0 640x480x24" sh -c \
      'xdpyinfo -queryExtensions > "$0" 2>&1' "$out/$wave.$i" &
  done
  wait
  for i in $(seq 1 16); do
    f=$out/$wave.$i
    grep -q "dimensions: *640x480 pixels" "$f" && grep -q "XTEST" "$f" ||
      fail "wave $wave, command $i got no display of its own: $(head -c 300 "$f")"
  done
done
"$run" sh -c 'exit 7'
status=$?
[ $status -eq 7 ] || fail "the command's status 7 came back as $status"

message=$("$run" -s "-no-such-option" true 2>&1)
status=$?
[ $status -ne 0 ] || fail "a server that could not start was reported as a success"
[[ $message == *"did not start"* ]] || fail "no message for a server that could not start: $message"

[ $failed -eq 0 ] && echo "with-xvfb check: passed"
exit $failed
