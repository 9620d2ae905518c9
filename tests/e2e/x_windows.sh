# Sourced by the end-to-end scripts that drive real windows under Xvfb.

fail() { echo "FAIL: $*" >&2; exit 1; }

wait_for_window() { # name → window id
  for _ in $(seq 300); do
    if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ]; then
      echo "$id"; return 0
    fi
    sleep 0.1
  done
  return 1
}
