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

# Offscreen there is no one to close the error window: the message is on the error stream and
# elovia ends at once with status 1 (the timeout only catches a hang).
problema() {
  local nome=$1 esperado=$2
  timeout 3 "$elovia" >/dev/null 2>"$trabalho/erro"
  local codigo=$?
  [ "$codigo" = 1 ] || falha "$nome: status $codigo"
  grep -qF "$esperado" "$trabalho/erro" || falha "$nome: no '$esperado' in: $(cat "$trabalho/erro")"
  grep -qF "$ELOVIA_CONF" "$trabalho/erro" || falha "$nome: the settings file is not named"
}

problema "no settings file" "não existe"
mkfifo "$ELOVIA_CONF"
problema "settings file is a FIFO" "Não foi possível ler $ELOVIA_CONF: não é um arquivo comum"
rm "$ELOVIA_CONF"
printf '[INSTALACAO]\nPrograma=C:\\ELOVIA3\n' >"$ELOVIA_CONF"
problema "no drives" "[UNIDADES]"
printf '[UNIDADES]\nC=%s/c\n' "$trabalho" >"$ELOVIA_CONF"
problema "no program folder" "Programa="
printf '[UNIDADES]\nC=%s/c\n[INSTALACAO]\nPrograma=F:\\ELOVIA3\n' "$trabalho" >"$ELOVIA_CONF"
problema "program on an unmapped drive" "nenhuma unidade"
printf '[UNIDADES]\nC=%s/c\n[INSTALACAO]\nPrograma=C:\\ELOVIA3\n' "$trabalho" >"$ELOVIA_CONF"
mkdir -p "$trabalho/c"
problema "installation not reachable" "Não foi possível alcançar"
mkdir -p "$trabalho/c/Elovia3" && printf '#!/bin/sh\n' >"$trabalho/c/Elovia3/painel"
problema "program not executable" "não pode ser executado"
chmod +x "$trabalho/c/Elovia3/painel" && printf '\177ELF' >"$trabalho/c/Elovia3/painel"
problema "program that does not start" "Não foi possível iniciar $trabalho/c/Elovia3/painel"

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
