#!/bin/bash
# Stands in for the program in the Linux build's replay tests
# (GRELVANE_TEST_PROGRAM): runs the Linux build and then the Windows build,
# under Wine, with the same arguments, and fails when the Windows build's
# trace differs from the Linux build's by a byte. The test sees the Windows
# build's run: its output, its exit status and its trace.
#   GRELVANE_LINUX_PROGRAM    the Linux build's grelvane
#   GRELVANE_WINDOWS_PROGRAM  the Windows build's grelvane.exe
args=("$@")
linux=("$@")
trace=
for i in "${!args[@]}"; do
  if [ "${args[$i]}" = --trace ]; then
    trace="${args[$((i + 1))]}"
    linux[$((i + 1))]="$trace.linux"
  fi
done
"$GRELVANE_LINUX_PROGRAM" "${linux[@]}" >/dev/null 2>&1
wine "$GRELVANE_WINDOWS_PROGRAM" "${args[@]}"
status=$?
# (A run stopped by a bad option writes no trace in either build.)
if [ -n "$trace" ] && { [ -e "$trace" ] || [ -e "$trace.linux" ]; }; then
  if ! cmp -s "$trace" "$trace.linux"; then
    echo "same_as_linux: the Windows build's trace differs from the Linux build's:" \
         "$(cmp "$trace" "$trace.linux" 2>&1 | head -n 1)" >&2
    : >"$trace"  # so that whatever the test reads of it fails too
    exit 99
  fi
  rm -f "$trace.linux"
fi
exit $status
