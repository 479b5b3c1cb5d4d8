# Sourced by check.sh and matrix.sh: each section's CPU time (user and
# system, of the script and of every process it waited for), read from /proc
# in clock ticks, and its wall time. times_table prints them, so that the
# time on a machine with fewer cores can be estimated from a run on a
# loaded one.
tick=$(getconf CLK_TCK)
cpu_ticks() {
  local stat fields
  stat=$(</proc/$$/stat)
  read -r -a fields <<<"${stat##*) }" # from the state on: utime is the 12th
  echo $((fields[11] + fields[12] + fields[13] + fields[14]))
}
seconds() { # TICKS: in seconds, to a tenth
  local tenths=$(($1 * 10 / tick))
  echo "$((tenths / 10)).$((tenths % 10))"
}
times_rows=()
section_name=""
# start_section NAME: ends the section running, if any, and starts NAME.
start_section() {
  local now
  now=$(cpu_ticks)
  [ -z "$section_name" ] || times_rows+=("$(printf '%7s %6d  %s' "$(seconds $((now - section_cpu)))" \
    $((SECONDS - section_wall)) "$section_name")")
  section_name=$1 section_cpu=$now section_wall=$SECONDS
}
# times_table TITLE: ends the section running and prints every section's.
times_table() {
  start_section ""
  printf '\n%s\n  CPU s wall s  section\n' "$1"
  printf '%s\n' "${times_rows[@]}"
  printf '%7s %6d  in all\n' "$(seconds "$(cpu_ticks)")" "$SECONDS"
}
