#!/bin/bash
# painel-restaurar from the command line on a small installation: verify, decline, one school,
# everything, one database, a damaged archive, an installation below a folder, the window without
# a backup folder. $1: the program.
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

# An installation below a folder, D:\Sistemas\Elovia3, archived with the folder in the comment:
# restored into the one of --programa, and the confirmation names both when they differ.
d=$dir/d
export ELOVIA_UNIDADES="C=$c;D=$d"
python3 - "$d" "$c/BACKUP/D.ZIP" <<'PY'
import os, sqlite3, sys, zipfile
d, zip = sys.argv[1:]
os.makedirs(f'{d}/Sistemas/Elovia3/ESCOLA1/E3BASICO')
db = sqlite3.connect(f'{d}/Sistemas/Elovia3/ESCOLA1/ARQUIVO.MDB')
db.execute('CREATE TABLE t(x)'); db.execute("INSERT INTO t VALUES('original')"); db.commit(); db.close()
open(f'{d}/Sistemas/Elovia3/ESCOLA1/E3BASICO/INICIO.DAD', 'w').write('inicio')
with zipfile.ZipFile(zip, 'w') as z:
    z.comment = b'PAINEL-RAIZES 1\r\nINSTALACAO=D:\\Sistemas\\Elovia3\r\n'
    for raiz, _, nomes in os.walk(f'{d}/Sistemas'):
        for n in nomes:
            z.write(os.path.join(raiz, n), os.path.relpath(os.path.join(raiz, n), d))
PY
sistemas=$d/Sistemas/Elovia3/ESCOLA1/ARQUIVO.MDB
mudar() { python3 -c "import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.execute(\"UPDATE t SET x='mudado'\"); d.commit()" "$1"; }
ler() { python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('SELECT x FROM t').fetchone()[0])" "$1"; }
[ "$(codigo "$prog" --verificar 'C:\BACKUP\D.ZIP' --programa 'D:\Sistemas\Elovia3')" = 0 ] || falha "verificar D: $(cat "$dir/saida")"
grep -q 'escolas: ESCOLA1$' "$dir/saida" || falha "verificar D, escolas: $(cat "$dir/saida")"
mudar "$sistemas"
[ "$(codigo bash -c "echo n | '$prog' 'C:\\BACKUP\\D.ZIP' --programa 'C:\\ELOVIA3'")" = 1 ] || falha "outra instalação: $(cat "$dir/saida")"
grep -qF 'O backup é da instalação em D:\Sistemas\Elovia3 e será restaurado na instalação em C:\ELOVIA3.' "$dir/saida" ||
    falha "a pergunta não diz as duas instalações: $(cat "$dir/saida")"
grep -qF 'C:\ELOVIA3\ESCOLA1\ARQUIVO.MDB: ' "$dir/saida" || falha "a lista não diz onde vai: $(cat "$dir/saida")"
[ "$(codigo "$prog" 'C:\BACKUP\D.ZIP' --programa 'D:\Sistemas\Elovia3' --banco 'ELOVIA3\ESCOLA1\ARQUIVO.MDB' --sim)" = 0 ] ||
    falha "banco de D: $(cat "$dir/saida")"
! grep -q 'O backup é da instalação' "$dir/saida" || falha "a mesma instalação dita outra: $(cat "$dir/saida")"
[ "$(ler "$sistemas")" = original ] && [ "$(valor ESCOLA1)" = mudado ] || falha "banco de D restaurado fora do lugar"
[ "$(codigo "$prog" 'C:\BACKUP\D.ZIP' --programa 'D:\Sistemas\Elovia3' --banco 'ESCOLA1\ARQUIVO.MDB')" = 64 ] ||
    falha "banco sem ELOVIA3\ aceito"
export ELOVIA_UNIDADES="C=$c"

# The window without a folder lists the installation's backup folder; this one has none set.
[ "$(codigo env QT_QPA_PLATFORM=offscreen "$prog" --janela --programa 'C:\ELOVIA3')" = 1 ] || falha "janela sem pasta: $(cat "$dir/saida")"
grep -q 'não tem pasta de backup (parâmetro 3' "$dir/saida" || falha "janela sem pasta, sem aviso: $(cat "$dir/saida")"
echo "restauração pela linha de comando: ok"
