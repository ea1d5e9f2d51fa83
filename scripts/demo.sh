#!/usr/bin/env bash
# From a fresh Debian 12 machine to the program running on a demo school: packages, build, a demo
# installation in ./demo (drive C: mapped into it), then the program. Without a display the program
# runs on a virtual one and a screenshot of it is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target painel painel-instalar painel-modulo-demo painel-captura

unidade_c="$raiz/demo/unidade-c"
export ELOVIA_UNIDADES="C=$unidade_c"
if [ ! -d "$unidade_c/ELOVIA3" ]; then
  mkdir -p "$unidade_c"
  "$raiz/build/dev/app/painel-instalar" --demo "$unidade_c"
fi
programa="$unidade_c/ELOVIA3/painel"
echo "demo: installation in $unidade_c/ELOVIA3 (drive C: is $unidade_c)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$programa"
fi

echo "demo: no display here; running the program on a virtual display (Xvfb)."
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
numero=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numero" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${programa_pid:-}" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$numero"' EXIT
for _ in $(seq 100); do [ -s "$numero" ] && break; sleep 0.05; done
[ -s "$numero" ] || { echo "demo: Xvfb could not start" >&2; exit 1; }
tela=":$(cat "$numero")"
DISPLAY=$tela "$programa" &
programa_pid=$!
# The first start on a computer shows the colour notice before the menu: answer it as a person would.
# (xdotool waits on one connection: polling with new ones can make the program's own connection fail.)
primeira=$(DISPLAY=$tela timeout 20 xdotool search --sync --onlyvisible --name '^(Corvana Sistemas|PAINEL)$' 2>/dev/null | head -n 1)
if [ -n "$primeira" ] && [ "$(DISPLAY=$tela xdotool getwindowname "$primeira")" = "Corvana Sistemas" ]; then
  DISPLAY=$tela xdotool windowfocus --sync "$primeira" key Return 2>/dev/null || true
fi
DISPLAY=$tela timeout 20 xdotool search --sync --onlyvisible --name '^PAINEL$' >/dev/null 2>&1 || true
sleep 2
imagem="$raiz/demo/painel.png"
DISPLAY=$tela "$raiz/build/dev/app/painel-captura" "$imagem"
echo "demo: screenshot of the running program saved to $imagem"
