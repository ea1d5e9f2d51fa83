#!/bin/bash
# painel-restaurar from the command line on a small installation: verify, decline, one school,
# everything, one database, a damaged archive, the window without a backup folder. $1: the program.
set -eu
prog=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
c=$dir/c
mkdir -p "$c/BACKUP"
export ELOVIA_UNIDADES="C=$c"
falha() { echo "FALHA: $*" >&2; exit 1; }

python3 - "$c" <<'PY'
import os, sqlite3, sys, zipfile
c = sys.argv[1]
for e in ('ESCOLA1', 'ESCOLA2'):
    os.makedirs(f'{c}/ELOVIA3/{e}/E3BASICO')
    db = sqlite3.connect(f'{c}/ELOVIA3/{e}/ARQUIVO.MDB')
    db.execute('CREATE TABLE t(x)'); db.execute("INSERT INTO t VALUES('original')"); db.commit(); db.close()
    open(f'{c}/ELOVIA3/{e}/E3BASICO/INICIO.DAD', 'w').write('inicio-da-' + e)
with zipfile.ZipFile(f'{c}/BACKUP/B.ZIP', 'w') as z:
    for raiz, _, nomes in os.walk(f'{c}/ELOVIA3'):
        for n in nomes:
            z.write(os.path.join(raiz, n), os.path.relpath(os.path.join(raiz, n), c))
dados = open(f'{c}/BACKUP/B.ZIP', 'rb').read().replace(b'inicio-da-ESCOLA1', b'INICIO-da-ESCOLA1')
open(f'{c}/BACKUP/DANIFICADO.ZIP', 'wb').write(dados)
PY

valor() { python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('SELECT x FROM t').fetchone()[0])" "$c/ELOVIA3/$1/ARQUIVO.MDB"; }
estragar() {
    for e in ESCOLA1 ESCOLA2; do
        python3 -c "import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.execute(\"UPDATE t SET x='mudado'\"); d.commit()" "$c/ELOVIA3/$e/ARQUIVO.MDB"
        rm -f "$c/ELOVIA3/$e/E3BASICO/INICIO.DAD"
    done
}
codigo() { set +e; "$@" >"$dir/saida" 2>&1; echo $? >"$dir/codigo"; set -e; cat "$dir/codigo"; }

[ "$(codigo "$prog")" = 64 ] || falha "sem argumentos"
[ "$(codigo "$prog" --verificar 'C:\BACKUP\B.ZIP')" = 0 ] || falha "verificar: $(cat "$dir/saida")"
grep -q ': 4 arquivos verificados, sem defeito; escolas: ESCOLA1, ESCOLA2' "$dir/saida" || falha "verificar: $(cat "$dir/saida")"

estragar
[ "$(codigo bash -c "echo n | '$prog' 'C:\\BACKUP\\B.ZIP'")" = 1 ] || falha "recusa na pergunta: $(cat "$dir/saida")"
[ "$(valor ESCOLA1)" = mudado ] || falha "alterou sem confirmação"
[ ! -e "$c/ELOVIA/EMERGENCIA" ] || falha "pasta de emergência sem restauração"

[ "$(codigo "$prog" 'C:\BACKUP\B.ZIP' --escola ESCOLA2 --sim)" = 0 ] || falha "uma escola: $(cat "$dir/saida")"
[ "$(valor ESCOLA2)" = original ] && [ "$(valor ESCOLA1)" = mudado ] || falha "uma escola restaurou outra"
[ "$(cat "$c/ELOVIA3/ESCOLA2/E3BASICO/INICIO.DAD")" = inicio-da-ESCOLA2 ] || falha "arquivo da escola"

[ "$(codigo bash -c "echo s | '$prog' 'C:\\BACKUP\\B.ZIP'")" = 0 ] || falha "tudo: $(cat "$dir/saida")"
grep -q '4 arquivos restaurados; 3 anteriores guardados em C:\\ELOVIA\\EMERGENCIA\\RESTAURACAO-' "$dir/saida" || falha "tudo, resumo: $(cat "$dir/saida")"
[ "$(valor ESCOLA1)" = original ] && [ "$(cat "$c/ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD")" = inicio-da-ESCOLA1 ] || falha "tudo"
grep -q 'RESTAURACAO-' "$c/ELOVIA/erros.txt" || falha "sem linha no registro de erros"

estragar
[ "$(codigo "$prog" 'C:\BACKUP\B.ZIP' --banco 'ELOVIA3\ESCOLA1\ARQUIVO.MDB' --sim)" = 0 ] || falha "um banco: $(cat "$dir/saida")"
[ "$(valor ESCOLA1)" = original ] && [ "$(valor ESCOLA2)" = mudado ] && [ ! -e "$c/ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD" ] || falha "um banco"
grep -q '^1 arquivo restaurado; 1 anterior guardado em' "$dir/saida" || falha "um banco, resumo no singular: $(cat "$dir/saida")"

estragar
[ "$(codigo "$prog" --verificar 'C:\BACKUP\DANIFICADO.ZIP')" = 1 ] || falha "danificado verificado"
[ "$(codigo "$prog" 'C:\BACKUP\DANIFICADO.ZIP' --sim)" = 1 ] || falha "danificado restaurado"
[ "$(valor ESCOLA1)" = mudado ] || falha "danificado alterou a instalação"

# The window without a folder lists the installation's backup folder; this one has none set.
[ "$(codigo env QT_QPA_PLATFORM=offscreen "$prog" --janela --programa 'C:\ELOVIA3')" = 1 ] || falha "janela sem pasta: $(cat "$dir/saida")"
grep -q 'não tem pasta de backup (parâmetro 3' "$dir/saida" || falha "janela sem pasta, sem aviso: $(cat "$dir/saida")"
echo "restauração pela linha de comando: ok"
