#!/bin/bash
# painel-restaurar against `unzip -o` on the backup benchmark's installation (about 230 MB): the
# engine archives it once, then each round restores the archive over an installation whose files
# all differ, alternately with our restore (verification and safety copies included) and unzip.
# Usage: bench/restauracao.sh BUILD_FOLDER [rounds]   (bench_backup and painel-restaurar built)
set -eu
build=$(cd "$1" && pwd)
rodadas=${2:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/bench_backup" --gerar "$dir/c" 1 >/dev/null
mkdir -p "$dir/c/BACKUP"
"$build/bench/bench_backup" --motor "$dir/c" 'C:\BACKUP\MOTOR.ZIP' >/dev/null
mv "$dir/c/BACKUP/MOTOR.ZIP" "$dir/MOTOR.ZIP"
rm -rf "$dir/c/BACKUP"
tamanho=$(du -sm "$dir/c/ELOVIA3" | cut -f1)
export ELOVIA_UNIDADES="C=$dir/c"

# Every installed file differs from the archived one, so that every file is replaced.
mexer() { find "$dir/c/ELOVIA3" -type f -exec sh -c 'printf x >> "$1"' _ {} \; ; rm -rf "$dir/c/ELOVIA"; sync; }
# A run that fails stops the benchmark: its time would not be that of a restore. (set -e does not
# reach into $(...), so the status is passed on by hand and the plain assignment below stops on it.)
segundos() {
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null || { echo "falhou ($?): $*" >&2; return 1; }
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc
}

nosso=(); dele=()
for ((i = 0; i < rodadas; i++)); do
    mexer; t=$(segundos "$build/app/painel-restaurar" "$dir/MOTOR.ZIP" --sim); nosso+=("$t")
    mexer; t=$(segundos unzip -o -q "$dir/MOTOR.ZIP" -d "$dir/c"); dele+=("$t")
done
mediana() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
n=$(mediana "${nosso[@]}"); u=$(mediana "${dele[@]}")
echo "restore of ${tamanho} MB: painel-restaurar ${n}s, unzip -o ${u}s, ratio $(echo "scale=2; $n / $u" | bc)x (goal <= 1.2x)"
