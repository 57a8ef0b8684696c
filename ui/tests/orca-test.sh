#!/usr/bin/env bash
# What the screen reader Orca says of the viewer, as a blind user hears it: Orca and the viewer run
# in the X session given by DISPLAY, on its accessibility bus, and speech-dispatcher writes what
# Orca speaks into a text file instead of a sound device. Keys are typed as a person types them
# (XTEST). Checks what is heard at start, without and with a base, after "Следующий вопрос", after
# "Ответ", after F1, and for a message box. Orca turns accessibility on for the whole session
# (org.a11y.Status); the script turns it back to what it was when it ends.
#
#   orca-test.sh VIEWER BASE
#
# BASE is the sample base whose first question is "Какая река самая длинная в Европе?" and whose
# second is "Какой город является столицей Австралии?". Exits with 77 (skipped), with one line
# that says so, only when something it needs is not installed: Orca, speech-dispatcher (with its
# generic module), at-spi2-core, xdotool, script or dbus-send. When speech-dispatcher or Orca does
# not come up it fails with their own logs. Orca starts only once speech-dispatcher answers (an
# Orca that finds no speech at its start stays mute), and before any check: its first start on a
# new machine is slow (files read for the first time, its settings made), and nothing is timed
# until it says it is on.
set -euo pipefail
viewer=${1:?usage: orca-test.sh VIEWER BASE}
base=${2:?usage: orca-test.sh VIEWER BASE}

skip() {
  echo "SKIP: orca-test: $*; 'sudo bash scripts/deps.sh' installs Orca and speech-dispatcher" >&2
  exit 77
}
for tool in orca speech-dispatcher script xdotool dbus-send; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
generic=
for generic in /usr/lib/speech-dispatcher-modules/sd_generic \
  /usr/lib/*/speech-dispatcher-modules/sd_generic ""; do
  [ -z "$generic" ] || [ -x "$generic" ] && break
done
[ -n "$generic" ] || skip "speech-dispatcher's generic module is missing"

# The session's accessibility switch, read (and its bus started, when nothing has yet) or set.
a11y_status() {
  local verb=$1 value=${2:-}
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    "org.freedesktop.DBus.Properties.$verb" string:org.a11y.Status string:IsEnabled \
    ${value:+variant:boolean:$value} 2>/dev/null
}
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || skip "at-spi2-core is missing"
enabled_before=$(a11y_status Get | grep -o 'true\|false' || true)
if [ -z "$enabled_before" ]; then
  echo "orca-test: the session's accessibility bus (at-spi2-core) does not answer" >&2
  exit 1
fi

work=$(mktemp -d)
pids=()
# Orca, under the terminal that `script` gives it (its only child), once started.
orca_pid=
cleanup() {
  local pid orca=
  [ -z "$orca_pid" ] || orca=$(pgrep -P "$orca_pid" -x orca || true)
  for pid in $orca "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  # Orca takes a few seconds to end; another Orca of this user does not start before it has.
  for _ in $(seq 1 100); do
    [ -n "$orca" ] && kill -0 "$orca" 2>/dev/null || break
    sleep 0.1
  done
  [ -z "$orca" ] || kill -KILL "$orca" 2>/dev/null || true
  wait 2>/dev/null || true
  a11y_status Set "$enabled_before" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

speech=$work/speech.txt
orca_log=$work/orca.out
: >"$speech"
: >"$orca_log"
# speech-dispatcher with one output module, which writes each text it is given as a line. It wants
# a sound device all the same: ALSA's null device, since without one the module hangs.
mkdir -p "$work/speechd/modules" "$work/home/.config" "$work/home/.local/share"
cat >"$work/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$work"
AudioOutputMethod "alsa"
AudioALSADevice "default"
AddModule "textlog" "$generic" "textlog.conf"
DefaultModule "textlog"
DefaultLanguage "ru"
EOF
cat >"$work/speechd/modules/textlog.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $speech"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-US" "en-US" "utf-8"
GenericLanguage "C" "C" "utf-8"
GenericLanguage "c" "c" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
EOF
# Orca's settings: its defaults, but no echo of the keys typed. Orca speaks a key's name once it
# has taken the key in, which may be after the viewer has answered the key; the name then cut short
# what Orca was saying of the answer (the About window after F1 was heard in part or not at all).
mkdir -p "$work/home/.local/share/orca"
cat >"$work/home/.local/share/orca/user-settings.conf" <<EOF
{"general": {"enableKeyEcho": false}, "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
                          "keybindings": {}}}}
EOF
printf 'pcm.!default { type null }\n' >"$work/asound.conf"
export ALSA_CONFIG_PATH=$work/asound.conf
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export QT_QPA_PLATFORM=xcb
# Orca picks the speech's language by the locale ("en" here, "C" in Debian 13), and the module
# recodes the text for that language, to ISO-8859-1 for one it does not list: every Cyrillic letter
# then came out as "?". So the locale is a UTF-8 one, and the module lists what it may be called.
export LC_ALL=C.UTF-8
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# What Orca said, and its own record of it, when a check fails.
report() {
  echo "orca-test: $1; Orca said:" >&2
  sed 's/^/  | /' "$speech" >&2
  echo "orca-test: speech-dispatcher's log:" >&2
  tail -n 20 "$work"/speech-dispatcher.log "$work"/textlog.log 2>/dev/null | cut -c1-200 >&2 || true
  echo "orca-test: speech-dispatcher's output:" >&2
  tail -n 20 "$work/speechd.out" 2>/dev/null | cut -c1-200 >&2 || true
  echo "orca-test: the end of Orca's output, with its debug output:" >&2
  tail -n 80 "$orca_log" 2>/dev/null | tr -d '\r' | cut -c1-200 >&2 || true
  exit 1
}
# Whether Orca has said something that matches the extended regular expression `pattern` since
# the last next_words.
said_since=0
said() { tail -n +$((said_since + 1)) "$speech" | tr '\n' ' ' | grep -Eq -- "$1"; }
# What Orca 48 began to say and then stopped itself, in its handling of one key press, since the
# last next_words, one utterance a line, as its debug output has it. Orca takes a key press in by
# asking the program whether the window it knew is still the active one; when the program has
# answered the key by then (a window opened), Orca first speaks the new active window and then,
# for the same press, interrupts whatever it is saying, as it does for every key pressed. What it
# began to say there is the program's, letter for letter, cut by Orca alone; a cut from anywhere
# else (a focus moved, another announcement, a key echoed) is not taken.
debug_since=0
cut_by_orca() {
  tail -n +$((debug_since + 1)) "$orca_log" | tr -d '\r' | awk '
    /INPUT EVENT MANAGER: Updating window and active window to/ { window = 1; key = 0; n = 0; next }
    !window { next }
    /START PRIORITY-|vvvvv PROCESS ATSPI_KEY_RELEASED_EVENT/ { window = 0; next }
    /vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT/ { key = 1; next }
    !key && /^[0-9:.]+ - SPEECH OUTPUT: \x27/ {
      text = $0
      sub(/^[0-9:.]+ - SPEECH OUTPUT: \x27/, "", text)
      sub(/\x27 \{[^{]*\{.*$/, "", text)
      said[++n] = text
      next
    }
    key && /DEFAULT: Interrupting presentation/ {
      for (i = 1; i <= n; i++) print said[i]
      window = 0
    }'
}
# Waits, at most `seconds`, until Orca has said that, or had begun to say it when it cut itself
# short as above (and says so).
hear() {
  local pattern=$1 seconds=${2:-20}
  for _ in $(seq 1 $((seconds * 10))); do
    said "$pattern" && return 0
    if cut_by_orca | tr '\n' ' ' | grep -Eq -- "$pattern"; then
      echo "orca-test: Orca began to say, and cut short in its handling of the key pressed:" \
        "$pattern"
      return 0
    fi
    sleep 0.1
  done
  report "not heard within $seconds s: $pattern"
}
# From now on, only what Orca says next counts.
next_words() {
  said_since=$(wc -l <"$speech")
  debug_since=$(wc -l <"$orca_log")
}
keys() { xdotool key --delay 250 "$@"; }

# How long speech-dispatcher and Orca may each take to come up: far more than the second or so
# each took from cold on two cores busy with other work, for a new machine that is slower still.
start_limit=120

speech-dispatcher -s -t 0 -C "$work/speechd" -S "$work/speechd.sock" >"$work/speechd.out" 2>&1 &
speechd_pid=$!
pids+=("$speechd_pid")
answers() {
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$1" \
    2>/dev/null
}
for _ in $(seq 1 $((start_limit * 10))); do
  answers "$work/speechd.sock" && break
  kill -0 "$speechd_pid" 2>/dev/null || report "speech-dispatcher ended at its start"
  sleep 0.1
done
answers "$work/speechd.sock" || report "speech-dispatcher did not come up within $start_limit s"

# Starts Orca, and waits until it says it is on. Orca writes its debug output line by line only to
# a terminal (to a file in blocks, whose last one a failure never saw): to the one that `script`
# gives it, which goes to orca_log with the rest of its output.
start_orca() {
  local others
  # Orca does not start while another Orca of this user runs, in any session of the machine
  # ("Another screen reader process is already running"), such as the one of a test just ended.
  for _ in $(seq 1 $((start_limit * 10))); do
    others=$(pgrep -u "$(id -u)" -x orca | tr '\n' ' ' || true)
    [ -n "$others" ] || break
    sleep 0.1
  done
  [ -z "$others" ] || report "another Orca of this user still runs after $start_limit s: $others"
  next_words
  script -qfec "exec orca --debug-file=/dev/stdout" /dev/null >"$orca_log" 2>&1 &
  orca_pid=$!
  pids+=("$orca_pid")
  for _ in $(seq 1 $((start_limit * 10))); do
    said "Screen reader on" && return 0
    kill -0 "$orca_pid" 2>/dev/null || report "Orca ended at its start"
    sleep 0.1
  done
  report "Orca did not come up within $start_limit s"
}
start_orca

# Without a base: the red "Файл не открыт!" is heard, and so is a message box whole.
next_words
"$viewer" >"$work/viewer1.out" 2>&1 &
viewer_pid=$!
pids+=("$viewer_pid")
hear 'Программа просмотра вопросов игры "Тиверон" frame'
hear 'Файл не открыт!'
next_words
keys Tab Tab Tab Tab Tab Tab Tab
hear 'Следующий вопрос (push )?button'
next_words
keys space
hear 'Не открыт файл!!! Сначала откройте файл \(F2\)'
hear 'OK (push )?button'
keys Return
kill "$viewer_pid"
wait "$viewer_pid" 2>/dev/null || true

# With a base: the file label, the number and the question at start.
next_words
"$viewer" "$base" >"$work/viewer2.out" 2>&1 &
viewer_pid=$!
pids+=("$viewer_pid")
hear "Файл - $(realpath "$base")"
# The number sign is read as the speech stack likes: "No", "номер", ...
hear 'Вопрос[^0-9]{0,16}1[. ]+Какая река самая длинная в Европе'
# "Следующий вопрос": the next question's number and text, the focus staying on the button.
next_words
keys Tab Tab Tab Tab Tab Tab Tab
hear 'Следующий вопрос (push )?button'
next_words
keys space
hear 'Вопрос[^0-9]{0,16}2[. ]+Какой город является столицей Австралии'
# "Ответ": the letter; again: that it is hidden.
next_words
keys shift+Tab
hear 'Ответ (push )?button'
next_words
keys space
hear 'Правильный ответ: [ABCD]'
next_words
keys space
hear 'Правильный ответ скрыт'
# F1: the About window as a dialog, with its texts.
next_words
keys F1
hear 'О программе[ .,]*dialog'
hear 'Просмотр вопросов компьютерной игры Тиверон'
hear 'Сайт: www\.tiveron\.example'
hear 'E-mail: author@tiveron\.example'
hear 'Игру "Тиверон" Вы можете скачать по адресу: games\.tiveron\.example'
echo "orca-test: Orca said all that was expected"
