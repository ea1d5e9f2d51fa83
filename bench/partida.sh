#!/usr/bin/env bash
# Time from starting the program to its menu on screen, and the menu's resident memory, each as a
# ratio against a bare Qt window program started the same way in the same run. Under Xvfb.
# Usage: bench/partida.sh BUILD_FOLDER   (a Release build is the fair one)
set -euo pipefail
build=$(cd "$1" && pwd)
rodadas=${RODADAS:-9}
trabalho=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$trabalho"' EXIT

tela=:77
Xvfb "$tela" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$tela QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$trabalho
sleep 1
export ELOVIA_UNIDADES="C=$trabalho/c"
mkdir -p "$trabalho/c/ELOVIA"
"$build/app/painel-instalar" --demo "$trabalho/c" >/dev/null
printf '1    ' > "$trabalho/c/ELOVIA/VIDEOP.DAD"
# The first start upgrades the demo databases; measure the starts of every day after it.
medir() {  # program title -> "seconds rss_kib"
  local inicio fim pid rss
  inicio=$(date +%s.%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  # xdotool's own --sync polls twice a second; poll finer so the figure is not rounded to it.
  until xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do sleep 0.005; done
  fim=$(date +%s.%N)
  sleep 0.5
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(echo "$fim - $inicio" | bc -l) $rss"
}
medir "$trabalho/c/ELOVIA3/painel" PAINEL >/dev/null
mediana() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
: > "$trabalho/menu"; : > "$trabalho/vazia"
for _ in $(seq "$rodadas"); do
  medir "$trabalho/c/ELOVIA3/painel" PAINEL >> "$trabalho/menu"
  medir "$build/bench/bench_janela_vazia" VAZIA >> "$trabalho/vazia"
done
tm=$(cut -d' ' -f1 "$trabalho/menu" | mediana); tv=$(cut -d' ' -f1 "$trabalho/vazia" | mediana)
mm=$(cut -d' ' -f2 "$trabalho/menu" | mediana); mv=$(cut -d' ' -f2 "$trabalho/vazia" | mediana)
printf 'start to menu on screen: %.2fx (menu %.3f s, bare window %.3f s; target <= 1.3x)\n' \
  "$(echo "$tm / $tv" | bc -l)" "$tm" "$tv"
printf 'resident memory: %.2fx (menu %d KiB, bare window %d KiB)\n' "$(echo "$mm / $mv" | bc -l)" "$mm" "$mv"
