#!/usr/bin/env bash
# elovia on a settings file of the test's: the installation's own program started with the file's
# drive map and in its folder, and each missing piece named with the file to edit.
# Usage: tst_elovia.sh ELOVIA
set -uo pipefail
elovia=$1
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
falhas=0
falha() { echo "FALHOU: $*" >&2; falhas=$((falhas + 1)); }

export ELOVIA_CONF=$trabalho/painel.conf
unset ELOVIA_UNIDADES
export QT_QPA_PLATFORM=offscreen

# The error window waits for a person: the message is read from the error stream meanwhile.
problema() {
  local nome=$1 esperado=$2
  timeout 3 "$elovia" >/dev/null 2>"$trabalho/erro"
  local codigo=$?
  [ "$codigo" -ne 0 ] || falha "$nome: status 0"
  grep -qF "$esperado" "$trabalho/erro" || falha "$nome: no '$esperado' in: $(cat "$trabalho/erro")"
  grep -qF "$ELOVIA_CONF" "$trabalho/erro" || falha "$nome: the settings file is not named"
}

problema "no settings file" "não existe"
printf '[INSTALACAO]\nPrograma=C:\\ELOVIA3\n' >"$ELOVIA_CONF"
problema "no drives" "[UNIDADES]"
printf '[UNIDADES]\nC=%s/c\n' "$trabalho" >"$ELOVIA_CONF"
problema "no program folder" "Programa="
printf '[UNIDADES]\nC=%s/c\n[INSTALACAO]\nPrograma=F:\\ELOVIA3\n' "$trabalho" >"$ELOVIA_CONF"
problema "program on an unmapped drive" "nenhuma unidade"
printf '[UNIDADES]\nC=%s/c\n[INSTALACAO]\nPrograma=C:\\ELOVIA3\n' "$trabalho" >"$ELOVIA_CONF"
mkdir -p "$trabalho/c"
problema "installation not reachable" "Não foi possível alcançar"

# A stand-in for the installation's program that reports how it was started.
mkdir -p "$trabalho/c/Elovia3"
cat >"$trabalho/c/Elovia3/painel" <<'PROGRAMA'
#!/bin/sh
printf '%s|%s|%s\n' "$ELOVIA_UNIDADES" "$PWD" "$#"
exit 7
PROGRAMA
chmod +x "$trabalho/c/Elovia3/painel"
saida=$("$elovia")
codigo=$?
[ "$codigo" = 7 ] || falha "the program's status was not handed back: $codigo"
[ "$saida" = "C=$trabalho/c|$trabalho/c/Elovia3|0" ] || falha "the program was started as '$saida'"

[ "$falhas" = 0 ] || exit 1
echo "elovia: all cases passed"
