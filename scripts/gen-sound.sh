#!/usr/bin/env bash
# Synthesises the game's sounds into res/sound/ with sox (the files are committed): short
# effects for every sound the sound table and the code name, and music loops for day and
# night. Mono, 22.05 kHz, MP3 at a low bit rate, so the files stay small. Needs sox and
# libsox-fmt-mp3 (installed here when missing). Deterministic apart from the encoder's
# version: re-run it after changing a recipe below.
#   scripts/gen-sound.sh            every sound
#   scripts/gen-sound.sh click      only sound/click.mp3
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

need=()
for p in sox libsox-fmt-mp3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

out=res/sound
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
rate=22050
only="${1:-}"

# hz NOTE: the frequency of a note name such as C5, F#4 or Bb3 (A4 = 440 Hz).
hz() {
  awk -v n="$1" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", names, " ");
    split("C Db D Eb E F Gb G Ab A Bb B", flats, " ");
    name = substr(n, 1, length(n) - 1); octave = substr(n, length(n)) + 0;
    for (i = 1; i <= 12; i++) if (names[i] == name || flats[i] == name) k = i - 1;
    printf "%.2f", 440 * 2 ^ ((octave - 4) + (k - 9) / 12);
  }'
}

# note NAME SECONDS WAVE NOTE...: one or more tones played together, with a short fade.
note() {
  local file="$1" len="$2" wave="$3"
  shift 3
  local tones=() t
  for t in "$@"; do tones+=("$wave" "$(hz "$t")"); done
  sox -R -q -n -r "$rate" -c 1 "$file" synth "$len" "${tones[@]}" fade q 0.005 "$len" "$(awk "BEGIN{print $len*0.6}")" gain -3
}

# melody NAME WAVE SECONDS-PER-NOTE NOTE...: notes one after another ("-" is a rest).
melody() {
  local name="$1" wave="$2" len="$3"
  shift 3
  local parts=() i=0
  for n in "$@"; do
    local f="$tmp/$name.$i.wav"
    if [ "$n" = "-" ]; then
      sox -R -q -n -r "$rate" -c 1 "$f" trim 0 "$len"
    else
      note "$f" "$len" "$wave" "$n"
    fi
    parts+=("$f")
    i=$((i + 1))
  done
  sox -R -q "${parts[@]}" "$tmp/$name.wav"
}

# encode NAME [EFFECT...]: the temporary NAME.wav as res/sound/NAME.mp3 at 32 kb/s.
encode() {
  local name="$1"
  shift
  sox -R -q "$tmp/$name.wav" -C 32 "$out/$name.mp3" "$@" norm -3
}

wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }

effect() {  # effect NAME WAVE SECONDS-PER-NOTE NOTE...
  local name="$1"
  shift
  wanted "$name" || return 0
  melody "$name" "$@"
  encode "$name"
}

noise() {  # noise NAME SECONDS COLOUR FILTER...: a filtered noise burst (water, rustle)
  local name="$1" len="$2" colour="$3"
  shift 3
  wanted "$name" || return 0
  sox -R -q -n -r "$rate" -c 1 "$tmp/$name.wav" synth "$len" "$colour" fade q 0.01 "$len" "$(awk "BEGIN{print $len*0.7}")" "$@"
  encode "$name"
}

# ---- the interface
effect click sine 0.06 C6
effect slot square 0.05 C5 E5 G5 C6 G5 E5 C5 E5 G5 C6
effect fall sine 0.08 G5 E5 C5 G4
effect speed triangle 0.05 C5 D5 E5 G5 A5 C6
effect sudoku pluck 0.09 E5 G5 B5
# ---- praise, rising with the size of the win
effect good pluck 0.12 C5 E5
effect great pluck 0.11 C5 E5 G5
effect amazing pluck 0.1 C5 E5 G5 C6
effect perfect pluck 0.1 C5 E5 G5 C6 E6
effect unbelieveable pluck 0.09 C5 E5 G5 C6 E6 G6
# ---- money and rewards
effect Hardworking1 triangle 0.07 G5 C6 E6 G6
effect meirilingqian pluck 0.08 E6 C6 G6 E6 C7
effect shoujingbi sine 0.05 B5 E6 B6
effect shouhongbao pluck 0.08 G5 C6 E6 G6 C7
effect getredbag pluck 0.08 C6 G5 C6 E6 G6
effect congratulations triangle 0.12 C5 E5 G5 C6 - G5 C6
effect win triangle 0.1 C5 E5 G5 C6 E6
effect failed sine 0.16 G4 E4 C4
effect yaoyiyao square 0.06 E5 G5 E5 G5 E5
effect xuyuanchi pluck 0.1 G5 C6 E6 G6 C7
effect XiaoEHongBao pluck 0.07 E6 G6 C7
effect roll square 0.04 C5 D5 E5 F5 G5 A5 B5 C6
effect jubaopeng pluck 0.07 C6 D6 E6 G6 E6 G6 C7
effect smashEgg square 0.05 C6 G5 C5
effect WhackAMole square 0.04 G4 C4
effect tixian triangle 0.1 G5 B5 D6 G6
effect qiandao pluck 0.09 C6 E6 G6 - E6 G6 C7
effect finalGoal triangle 0.09 C5 E5 G5 C6 E6
effect tixianhuodong2 sine 0.03 A5
effect tixianhuodong1 pluck 0.09 C5 E5 G5 C6 E6 G6
effect zhuangyuanlingqukejidian pluck 0.07 A5 D6 F#6 A6 D7
# ---- the farm
effect plant pluck 0.1 G4 C5
effect zhonshu pluck 0.1 C4 G4 C5
effect shouguoshi pluck 0.08 E5 G5 C6
effect shouxinguoshi pluck 0.09 C5 G5 E6 C7
effect tudishengji triangle 0.08 C4 E4 G4 C5 E5 G5 C6
effect canchu square 0.06 G3 D3
effect siliao pluck 0.07 D5 D5 A4
noise jiaoshui 0.6 pinknoise highpass 1500 lowpass 6000
noise jisushuidi 0.35 whitenoise bandpass 3000 800 gain -6
noise shifei 0.4 brownnoise lowpass 900
noise chuqu 0.45 pinknoise bandpass 2000 1500
# ---- the animals' calls (named by the kinds' file stems)
effect ji square 0.07 B5 D6 B5
effect ya square 0.1 F4 E4
effect niu sawtooth 0.45 A2
effect yang sawtooth 0.12 D4 C4 D4 C4
effect zhu square 0.12 C3 B2
# ---- voices of the characters: short chirps
effect voice1 sine 0.07 A5 C6
effect voice1_1 sine 0.07 C6 A5
effect voice2 sine 0.08 E5 G5 E5
effect voice3 triangle 0.08 G5 D6
effect voice4 sine 0.07 D6 B5 G5
effect voice5 triangle 0.09 C5 C6

# ---- music: a melody over a bass line, looped by the sound manager
music() {  # music NAME SECONDS-PER-NOTE MELODY... -- BASS...
  local name="$1" len="$2"
  shift 2
  local tune=() bass=() into=tune
  for n in "$@"; do
    if [ "$n" = "--" ]; then into=bass; continue; fi
    if [ "$into" = tune ]; then tune+=("$n"); else bass+=("$n"); fi
  done
  wanted "$name" || return 0
  melody "$name.tune" pluck "$len" "${tune[@]}"
  melody "$name.bass" triangle "$(awk "BEGIN{print $len*4}")" "${bass[@]}"
  sox -R -q -m -v 0.6 "$tmp/$name.tune.wav" -v 0.3 "$tmp/$name.bass.wav" "$tmp/$name.wav"
  encode "$name"
}

day1=(C5 E5 G5 E5 A5 G5 E5 D5 C5 D5 E5 G5 E5 D5 C5 - E5 G5 A5 C6 A5 G5 E5 G5 D5 E5 G5 E5 D5 C5 C5 -)
day2=(G5 A5 C6 A5 G5 E5 G5 A5 E5 G5 A5 G5 E5 D5 C5 - C5 D5 E5 G5 A5 G5 E5 D5 E5 D5 C5 D5 E5 C5 C5 -)
night1=(E4 G4 A4 - G4 E4 D4 - C4 D4 E4 - D4 C4 A3 - E4 G4 A4 C5 A4 G4 E4 - D4 E4 G4 - E4 D4 C4 -)
night2=(A4 G4 E4 - D4 E4 G4 - A4 C5 A4 - G4 E4 D4 - C4 D4 E4 - G4 E4 D4 - C4 A3 C4 - D4 C4 A3 -)
bassline=(C3 A2 F2 G2 C3 A2 F2 G2)
music baitian 0.25 "${day1[@]}" -- "${bassline[@]}"
music baitian2 0.25 "${day2[@]}" -- "${bassline[@]}"
music heiye 0.4 "${night1[@]}" -- "${bassline[@]}"
music heiye2 0.4 "${night2[@]}" -- "${bassline[@]}"
music bg 0.25 "${day1[@]}" -- "${bassline[@]}"
echo "gen-sound: $(ls "$out" | wc -l) files, $(du -sh "$out" | cut -f1)"
