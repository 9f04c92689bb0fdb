#!/usr/bin/env bash
# usage: scripts/with-sound-server.sh [--] COMMAND [ARGS...]
# Runs a command with a private PulseAudio server whose one output is a null
# sink (it plays to nowhere), and stops the server afterwards. Browsers run
# their audio contexts only where a sound server takes their sound; the
# command finds this one in PULSE_SERVER. The server keeps its files in a
# temporary folder (its home, runtime folder and cookie), runs as whoever
# starts it (as root too: it warns, and works without a display or D-Bus)
# and loads no configuration of the machine's.
if [ "${1:-}" = --help ]; then
  # The comment above, without its "# ".
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
  exit 0
fi
set -u
[ "${1:-}" = -- ] && shift

workdir=$(mktemp -d)
socket=$workdir/native
# -n: no default script; the two modules are the whole server. Clients need
# no cookie (auth-anonymous) and may not start a server of their own.
HOME=$workdir XDG_CONFIG_HOME=$workdir XDG_RUNTIME_DIR=$workdir PULSE_COOKIE=$workdir/cookie \
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --use-pid-file=no --log-target=stderr \
  --load=module-null-sink --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
  2>"$workdir/pulseaudio.log" &
server=$!
for _ in $(seq 200); do
  [ -S "$socket" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$socket" ]; then
  echo "with-sound-server: pulseaudio did not start" >&2
  cat "$workdir/pulseaudio.log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$workdir"
  exit 1
fi

export PULSE_SERVER=unix:$socket
export PULSE_COOKIE=$workdir/cookie
printf 'autospawn = no\n' >"$workdir/client.conf"
export PULSE_CLIENTCONFIG=$workdir/client.conf
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$workdir"
exit $status
