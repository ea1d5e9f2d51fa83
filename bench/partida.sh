#!/usr/bin/env bash
# Time from starting the program to its menu on screen, and the menu's resident memory, each as a
# ratio against a bare Qt window program started the same way in the same run. Under Xvfb.
# Usage: bench/partida.sh BUILD_FOLDER   (a Release build is the fair one)
# With PAINEL_TESTE_SERVIDOR naming a server's uri file (scripts/servidor-teste.sh iniciar PASTA), also
# the start of a demo installation kept on that server, as a ratio against the files' start.
set -euo pipefail
build=$(cd "$1" && pwd)
rodadas=${RODADAS:-9}
trabalho=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$trabalho"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$trabalho/tela" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$trabalho/tela" ] && break; sleep 0.05; done
[ -s "$trabalho/tela" ] || { echo "Xvfb could not start" >&2; exit 1; }
export DISPLAY=":$(cat "$trabalho/tela")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$trabalho
export ELOVIA_UNIDADES="C=$trabalho/c"
mkdir -p "$trabalho/c/ELOVIA"
"$build/app/painel-instalar" --demo "$trabalho/c" >/dev/null
printf '1    ' > "$trabalho/c/ELOVIA/VIDEOP.DAD"
# The first start upgrades the demo databases; measure the starts of every day after it.
medir() {  # title program [argument] -> "seconds rss_kib"
  local inicio fim pid rss eventos
  # One X connection made before the program starts watches for its window to be mapped: polling
  # with new connections while the program connects makes its connection fail now and then.
  eventos="$trabalho/eventos"
  : > "$eventos"
  stdbuf -oL xev -root -event substructure > "$eventos" 2>/dev/null &
  local xev=$!
  sleep 0.3
  inicio=$(date +%s.%N)
  "${@:2}" >/dev/null 2>>"$trabalho/erros.log" &
  pid=$!
  for _ in $(seq 5000); do
    grep -q MapNotify "$eventos" && break
    kill -0 "$pid" 2>/dev/null || { echo "$2 ended before showing its window:" >&2; tail -n 5 "$trabalho/erros.log" >&2; exit 1; }
    sleep 0.002
  done
  fim=$(date +%s.%N)
  kill "$xev"; wait "$xev" 2>/dev/null || true
  xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null
  sleep 0.5
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(echo "$fim - $inicio" | bc -l) $rss"
}
medir PAINEL "$trabalho/c/ELOVIA3/painel" >/dev/null
mediana() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
if [ -n "${PAINEL_TESTE_SERVIDOR:-}" ]; then
  # A database of this run's own on the server, dropped at the end.
  servidor=$(cat "$PAINEL_TESTE_SERVIDOR")
  banco=painel_partida_$$
  psql "$servidor" -qc "CREATE DATABASE $banco" >/dev/null
  trap 'kill $(jobs -p) 2>/dev/null; psql "$servidor" -qc "DROP DATABASE IF EXISTS $banco WITH (FORCE)" >/dev/null; rm -rf "$trabalho"' EXIT
  uri=${servidor/\/postgres\?//$banco?}
  mkdir -p "$trabalho/s/ELOVIA"
  "$build/app/painel-instalar" --demo --servidor "$uri" "$trabalho/s" >/dev/null
  printf '1    ' > "$trabalho/s/ELOVIA/VIDEOP.DAD"
  medir PAINEL env ELOVIA_UNIDADES="C=$trabalho/s" "$trabalho/s/ELOVIA3/painel" >/dev/null
  : > "$trabalho/servidor"; : > "$trabalho/arquivos"
  for _ in $(seq "$rodadas"); do
    medir PAINEL env ELOVIA_UNIDADES="C=$trabalho/s" "$trabalho/s/ELOVIA3/painel" >> "$trabalho/servidor"
    medir PAINEL "$trabalho/c/ELOVIA3/painel" >> "$trabalho/arquivos"
  done
  ts=$(cut -d' ' -f1 "$trabalho/servidor" | mediana); ta=$(cut -d' ' -f1 "$trabalho/arquivos" | mediana)
  printf 'start to menu with the databases on a server: %.2fx (server %.3f s, files %.3f s; target <= 1.5x)\n' \
    "$(echo "$ts / $ta" | bc -l)" "$ts" "$ta"
fi
: > "$trabalho/menu"; : > "$trabalho/vazia"; : > "$trabalho/texto"
for _ in $(seq "$rodadas"); do
  medir PAINEL "$trabalho/c/ELOVIA3/painel" >> "$trabalho/menu"
  medir VAZIA "$build/bench/bench_janela_vazia" >> "$trabalho/vazia"
  medir VAZIA "$build/bench/bench_janela_vazia" texto >> "$trabalho/texto"
done
tm=$(cut -d' ' -f1 "$trabalho/menu" | mediana); tv=$(cut -d' ' -f1 "$trabalho/vazia" | mediana)
mm=$(cut -d' ' -f2 "$trabalho/menu" | mediana); mv=$(cut -d' ' -f2 "$trabalho/vazia" | mediana)
printf 'start to menu on screen: %.2fx (menu %.3f s, bare window %.3f s; target <= 1.3x)\n' \
  "$(echo "$tm / $tv" | bc -l)" "$tm" "$tv"
tt=$(cut -d' ' -f1 "$trabalho/texto" | mediana)
printf 'start to menu on screen, against a bare window with one line of text: %.2fx (bare window %.3f s)\n' \
  "$(echo "$tm / $tt" | bc -l)" "$tt"
printf 'resident memory: %.2fx (menu %d KiB, bare window %d KiB)\n' "$(echo "$mm / $mv" | bc -l)" "$mm" "$mv"
