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

gone() { ! kill -0 "$1" 2>/dev/null; }

# Presses Return on a message box until the check (the remaining arguments) holds; a box still
# being mapped can miss the key, hence the tries.
answer_until() { # window tries check...
  local box=$1 tries=$2
  shift 2
  for _ in $(seq "$tries"); do
    xdotool windowfocus "$box" 2>/dev/null || true
    sleep 0.2
    xdotool key Return
    for _ in $(seq 10); do "$@" && return 0; sleep 0.1; done
  done
  return 1
}

window_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
