#!/usr/bin/env bash
# End-to-end: the real program on a virtual display, driven with the keyboard like a person would.
# Usage: e2e.sh CENARIO PASTA_DOS_PROGRAMAS
# Exits 77 (skipped) only where Xvfb cannot start.
set -uo pipefail
cenario=$1
programas=$2

falha() {
  echo "FALHOU ($cenario): $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "visible windows:" >&2
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      echo "  $(xdotool getwindowname "$w" 2>/dev/null)" >&2
    done
  fi
  exit 1
}

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }

trabalho=$(mktemp -d)
pids=()
encerrar() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$trabalho"
}
trap encerrar EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$trabalho/tela" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$trabalho/tela" ] && break; sleep 0.05; done
[ -s "$trabalho/tela" ] || { echo "SKIP: Xvfb could not start"; exit 77; }
export DISPLAY=":$(cat "$trabalho/tela")"

export ELOVIA_UNIDADES="C=$trabalho/c"
export PAINEL_ARGON2_RAPIDO=1
# A runtime folder of its own, so that scenarios running side by side do not share the lock that
# keeps a second copy of the program from starting.
export XDG_RUNTIME_DIR="$trabalho/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export PAINEL_MODULO_DEMO_SEGUNDOS=2
export QT_QPA_PLATFORM=xcb
mkdir -p "$trabalho/c"
"$programas/painel-instalar" --demo "$trabalho/c" >/dev/null || falha "installation tool failed"
elovia3="$trabalho/c/ELOVIA3"
# This computer was set up before: no colour notice at the start.
mkdir -p "$trabalho/c/ELOVIA" && printf '1    ' > "$trabalho/c/ELOVIA/VIDEOP.DAD"

# Waits for a window whose title is exactly $1 and gives it the keyboard; prints its id. One
# connection that waits, rather than a new connection at every look: a program whose own connection
# is being made while another client connects now and then fails to start on Xvfb. The wait is
# PAINEL_E2E_ESPERA seconds (15; the sanitizer run, several times slower, gives more).
janela() {
  local id
  id=$(timeout "${PAINEL_E2E_ESPERA:-15}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
  [ -n "$id" ] || return 1
  xdotool windowfocus --sync "$id" 2>/dev/null
  echo "$id"
}
sem_janela() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
teclar() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
digitar() { xdotool type --delay 30 "$1"; sleep 0.2; }
iniciar_painel() {
  "$elovia3/painel" >"$trabalho/painel.log" 2>&1 &
  painel_pid=$!
  pids+=($painel_pid)
  janela PAINEL >/dev/null || falha "the menu window PAINEL did not appear"
}
terminou() {
  for _ in $(seq 150); do kill -0 "$painel_pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
login=$'Corvana Sistemas de Computadores Ltda.'

# Gravar in the manager window $1: it closes and a new one opens; then Sair ends the program.
gravar_e_sair_do_gerente() {
  local novo=
  teclar alt+g
  for _ in $(seq 100); do
    novo=$(xdotool search --onlyvisible --name '^Gerente de Acessos$' 2>/dev/null | tail -n 1)
    [ -n "$novo" ] && [ "$novo" != "$1" ] && break
    sleep 0.1
  done
  [ -n "$novo" ] && [ "$novo" != "$1" ] || falha "the manager did not open again after the save"
  janela "Gerente de Acessos" >/dev/null
  teclar alt+s
  terminou || falha "Sair did not end the program"
}

# The manager by the demo master password: DIANA with code 4444 and every right, saved; Sair ends
# the program.
gravar_diana() {
  local gerente
  iniciar_painel
  teclar alt+a
  janela "$login" >/dev/null || falha "the login did not open"
  digitar mestre                      # the demo master password
  teclar Return
  gerente=$(janela "Gerente de Acessos") || falha "the master password did not open the manager"
  digitar DIANA
  teclar Tab
  digitar 4444
  teclar Tab
  digitar 4444
  teclar Tab
  teclar alt+m                        # Marcar tudo
  gravar_e_sair_do_gerente "$gerente"
}

# The manager's Alt+C: the main database adjustment, then the advanced parameters saved with
# parameter 1 (the backup computer) as $1; back in the manager, Sair.
gravar_parametro_1() {
  iniciar_painel
  teclar alt+a
  janela "$login" >/dev/null || falha "the login did not open"
  digitar mestre
  teclar Return
  janela "Gerente de Acessos" >/dev/null || falha "the master password did not open the manager"
  teclar alt+c
  janela "Configuração avançada do ELOVIA" >/dev/null || falha "Alt+C did not open the advanced configuration"
  teclar ctrl+a                       # the first value's cell is open
  digitar "$1"
  teclar Return
  teclar alt+g
  sem_janela "Configuração avançada do ELOVIA" || falha "Gravar e sair did not close the form"
  janela "Gerente de Acessos" >/dev/null || falha "the manager did not come back"
  teclar alt+s
  terminou || falha "Sair did not end the program"
}

# No INICIO.DAD: the start-up asks for the school configuration; the operator picks the listed
# school ESCOLA1 and presses "Usar". The form stays open; its new window's id is left in $novo.
escolher_escola1() {
  local config
  rm -f "$elovia3/E3BASICO/INICIO.DAD"
  "$elovia3/painel" >"$trabalho/painel.log" 2>&1 &
  painel_pid=$!
  pids+=($painel_pid)
  janela CORVANA >/dev/null || falha "no 'PRECISO DA CONFIGURAÇÃO DA ESCOLA' box"
  teclar Return
  config=$(janela "CONFIG CORVANA SISTEMAS") || falha "the school configuration did not open"
  teclar Right                        # "Uso do Programador" (the tab bar has the focus)
  teclar Tab                          # the school list, on its first school
  teclar Tab                          # Usar
  teclar space
  for _ in $(seq 100); do
    novo=$(xdotool search --onlyvisible --name '^CONFIG CORVANA SISTEMAS$' 2>/dev/null | tail -n 1)
    [ -n "$novo" ] && [ "$novo" != "$config" ] && break
    sleep 0.1
  done
  [ -n "$novo" ] && [ "$novo" != "$config" ] || falha "the form did not come back after the save"
  [ "$(tr -d '\r' < "$elovia3/E3BASICO/INICIO.DAD")" = ESCOLA1 ] || falha "INICIO.DAD holds '$(cat "$elovia3/E3BASICO/INICIO.DAD")'"
}

case "$cenario" in
  instalacao-antiga)
    # The old installation of the Access fixtures in place of the demo, converted by painel-importar,
    # then its operator logs in with the code of the old system.
    antiga="${PAINEL_JET:-}/instalacao-antiga/ELOVIA3"
    [ -d "$antiga" ] || { echo "SKIP: the Access fixtures folder ${PAINEL_JET:-} is missing (../shared/jet)"; exit 77; }
    rm -rf "$elovia3" && cp -r "$antiga" "$elovia3" && chmod -R u+w "$elovia3" || falha "could not copy the old installation"
    "$programas/painel-importar" --sim 'C:\ELOVIA3' >"$trabalho/importacao.log" 2>&1 ||
      { cat "$trabalho/importacao.log" >&2; falha "painel-importar did not convert every database"; }
    cp "$programas/painel-modulo-demo" "$elovia3/BIBLIOTECA.EXE"
    iniciar_painel
    teclar alt+b                      # Biblioteca
    janela "$login" >/dev/null || falha "the login did not open"
    digitar 2468                      # COORDENADOR's code in the old system
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^BIBLIOTECA\.EXE\ [0-9]+\<COORDENADOR\>1$ ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    echo "module line: $linha"
    ;;
  servidor)
    # The demo installation on a PostgreSQL server (a database of this run's own): the login and
    # the module, the manager's save, the school configuration, a backup and a restore, each judged
    # on the server with psql.
    [ -n "${PAINEL_TESTE_SERVIDOR:-}" ] && [ -s "$PAINEL_TESTE_SERVIDOR" ] || falha "PAINEL_TESTE_SERVIDOR names no server"
    servidor=$(cat "$PAINEL_TESTE_SERVIDOR")
    banco_e2e=painel_e2e_$$
    psql "$servidor" -qc "CREATE DATABASE $banco_e2e" >/dev/null || falha "could not create the run's database"
    trap 'encerrar; psql "$servidor" -qc "DROP DATABASE IF EXISTS $banco_e2e WITH (FORCE)" >/dev/null 2>&1' EXIT
    uri=${servidor/\/postgres\?//$banco_e2e?}
    rm -rf "$trabalho/c" && mkdir -p "$trabalho/c/ELOVIA" && printf '1    ' > "$trabalho/c/ELOVIA/VIDEOP.DAD"
    "$programas/painel-instalar" --demo --servidor "$uri" "$trabalho/c" >"$trabalho/instalacao.log" 2>&1 ||
      falha "painel-instalar --servidor ended with $?: $(cat "$trabalho/instalacao.log")"
    [ ! -e "$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB" ] || falha "the database file is still in the installation"
    cp "$programas/painel-modulo-demo" "$elovia3/BIBLIOTECA.EXE"
    operacoes='"elovia3/escola1/e3basico/msdos7.mdb"'
    sql() { psql "$uri" -Atc "$1"; }

    iniciar_painel
    teclar alt+b                      # Biblioteca
    janela "$login" >/dev/null || falha "the login did not open"
    digitar 2222                      # BRUNO
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^BIBLIOTECA\.EXE\ [0-9]+\<BRUNO\>0$ ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    auditoria=$(sql "SELECT operador || '|' || programa || '|' || acao FROM $operacoes.auditoria")
    [ "$auditoria" = "BRUNO|BIBLIOTECA.EXE|ENTRADA" ] || falha "AUDITORIA on the server holds '$auditoria'"

    gravar_diana
    [ "$(sql "SELECT count(*) FROM $operacoes.acesso WHERE operador = 'DIANA' AND programa3 <> 0")" = 1 ] ||
      falha "DIANA is not on the server with her rights"

    escolher_escola1
    "$programas/painel-fechar" "$novo" || falha "the form could not be asked to close"
    terminou || falha "closing the form did not end the program"

    # The manager's Alt+C: the main database adjustment, then the advanced parameters saved with
    # parameter 1 (the backup computer) as this computer's name.
    export ELOVIA_UNIDADES="C=$trabalho/c;D=$trabalho/d"
    mkdir -p "$trabalho/d"
    computador=$(hostname | cut -d. -f1)
    gravar_parametro_1 "$computador"
    [ "$(sql "SELECT count(*) FROM $operacoes.configuracao")" = 135 ] || falha "CONFIGURACAO does not hold 135 records"
    [ "$(sql "SELECT opcao FROM $operacoes.configuracao ORDER BY painel_linha LIMIT 1")" = "$computador" ] ||
      falha "parameter 1 was not stored"
    [ "$(sql "SELECT count(*) FROM pg_tables WHERE schemaname = 'elovia3/escola1/arquivo.mdb' AND tablename = 'cx'")" = 1 ] ||
      falha "the adjustment did not copy the missing table CX"

    # The full transport package takes the templates from the server as database files.
    iniciar_painel
    teclar alt+b
    janela "$login" >/dev/null || falha "the login did not open"
    digitar VUK
    teclar Return
    janela "Corvana Sistemas" >/dev/null || falha "no message box after the package"
    pacote="$trabalho/c/ELOVIA/TRANSPORTE/$(date +%d%m%y)PT.ZIP"
    [ -f "$pacote" ] || falha "no transport package"
    teclar Return
    terminou || falha "the program did not end after the package"
    unzip -q -d "$trabalho/pacote" "$pacote" ELOVIA3/XMSDOS7.MDB || falha "the package lacks XMSDOS7.MDB"
    [ "$(sqlite3 "$trabalho/pacote/ELOVIA3/XMSDOS7.MDB" "SELECT count(*) FROM CONFIGURACAO")" = \
      "$(sql 'SELECT count(*) FROM "elovia3/xmsdos7.mdb".configuracao')" ] || falha "the package's template differs from the server's"

    # The backup writes each database of the server as a file of ours; the restore puts the
    # server back as the archive holds it.
    mkdir -p "$trabalho/d/BACKUP"
    [ -f "$trabalho/d/BACKUP/BAK.BAK" ] || falha "no BAK.BAK in D:\\BACKUP"
    "$programas/painel-backup" --programa 'C:\ELOVIA3' >"$trabalho/backup.log" 2>&1 ||
      falha "painel-backup ended with $?: $(cat "$trabalho/backup.log")"
    arquivo=$(ls "$trabalho"/d/BACKUP/*.ZIP 2>/dev/null | head -n 1)
    [ -f "$arquivo" ] || falha "no archive: $(cat "$trabalho/backup.log")"
    unzip -tq "$arquivo" >/dev/null || falha "unzip -t refused the archive"
    unzip -q -d "$trabalho/extraido" "$arquivo" ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB || falha "the operations database is not in the archive"
    [ "$(sqlite3 "$trabalho/extraido/ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB" "SELECT count(*) FROM ACESSO WHERE OPERADOR = 'DIANA'")" = 1 ] ||
      falha "the archived operations database lacks DIANA"
    sql "DELETE FROM $operacoes.acesso WHERE operador = 'DIANA'" >/dev/null
    "$programas/painel-restaurar" "$arquivo" --programa 'C:\ELOVIA3' --sim >"$trabalho/restauracao.log" 2>&1 ||
      falha "painel-restaurar ended with $?: $(cat "$trabalho/restauracao.log")"
    [ "$(sql "SELECT count(*) FROM $operacoes.acesso WHERE operador = 'DIANA'")" = 1 ] || falha "the restore did not bring DIANA back"
    [ ! -e "$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB" ] || falha "the restore made a database file beside the server"
    echo "server: $(sql "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'elovia3/%'") databases"
    ;;
  modulo)
    iniciar_painel
    teclar alt+b                      # Biblioteca
    janela "$login" >/dev/null || falha "the login did not open"
    digitar 2222                      # BRUNO
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^BIBLIOTECA\.EXE\ [0-9]+\<BRUNO\>0$ ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    echo "module line: $linha"
    auditoria=$(sqlite3 "$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB" \
      "SELECT OPERADOR || '|' || PROGRAMA || '|' || ACAO || '|' || (COMPUTADOR <> '') FROM AUDITORIA")
    [ "$auditoria" = "BRUNO|BIBLIOTECA.EXE|ENTRADA|1" ] || falha "AUDITORIA holds '$auditoria'"
    ;;
  codigo-errado)
    iniciar_painel
    teclar alt+a                      # Administrativo
    janela "$login" >/dev/null || falha "the login did not open"
    for tentativa in 1 2 3; do
      digitar 9999
      teclar Return
      janela "Corvana Sistemas" >/dev/null || falha "no 'Código incorreto!' box at attempt $tentativa"
      teclar Return
      if [ "$tentativa" -lt 3 ]; then
        janela "$login" >/dev/null || falha "the login closed before the third wrong code"
        teclar ctrl+a BackSpace
      fi
    done
    sem_janela "$login" || falha "the login is still open after three wrong codes"
    kill -0 "$painel_pid" 2>/dev/null || falha "the program ended"
    janela PAINEL >/dev/null || falha "the menu is not back"
    [ ! -e "$elovia3/MODULOS.LOG" ] || falha "a module was started"
    operacoes="$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB"
    auditoria=$(sqlite3 "$operacoes" "SELECT COUNT(*) FROM AUDITORIA WHERE ACAO = 'CODIGO INCORRETO' AND OPERADOR = ''")
    [ "$auditoria" = 3 ] || falha "AUDITORIA holds $auditoria wrong codes"
    [ -z "$(sqlite3 "$operacoes" "SELECT * FROM AUDITORIA" | grep 9999)" ] || falha "AUDITORIA holds the typed code"
    ;;
  manutencao)
    iniciar_painel
    teclar alt+f                      # Financeiro
    janela "$login" >/dev/null || falha "the login did not open"
    digitar 48
    teclar Return
    janela "CORVANA SISTEMAS" >/dev/null || falha "no 'EM MANUTENÇÃO' box"
    teclar Return
    terminou || falha "the program did not end after the maintenance code"
    [ "$(cat "$trabalho/c/ELOVIA/SERVICO.DAD")" = "48 " ] || falha "SERVICO.DAD holds '$(cat "$trabalho/c/ELOVIA/SERVICO.DAD")'"
    ;;
  gerente)
    gravar_diana

    iniciar_painel
    teclar alt+b                      # Biblioteca
    janela "$login" >/dev/null || falha "the login did not open on the second start"
    digitar 4444
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^BIBLIOTECA\.EXE\ [0-9]+\<DIANA\>1$ ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    echo "module line: $linha"
    ;;
  senha-master-servidor)
    # Reset on the server from standard input: the new password opens the manager, the old one not.
    printf 'trocada\n' | "$programas/painel-instalar" --senha-master 'C:\ELOVIA3' >"$trabalho/senha.log" 2>&1 ||
      falha "painel-instalar --senha-master ended with $?: $(cat "$trabalho/senha.log")"
    iniciar_painel
    teclar alt+a
    janela "$login" >/dev/null || falha "the login did not open"
    digitar mestre
    teclar Return
    janela "Corvana Sistemas" >/dev/null || falha "the old master password was not refused"
    teclar Return
    janela "$login" >/dev/null || falha "the login closed after the old password"
    teclar ctrl+a BackSpace
    digitar trocada
    teclar Return
    janela "Gerente de Acessos" >/dev/null || falha "the new master password did not open the manager"
    teclar alt+s
    terminou || falha "Sair did not end the program"
    ;;
  configuracao)
    escolher_escola1
    [ "$(cat "$trabalho/c/ELOVIA/SERVICO.DAD")" = "48 " ] || falha "C:\ELOVIA\SERVICO.DAD holds '$(cat "$trabalho/c/ELOVIA/SERVICO.DAD")'"
    [ "$(cat "$trabalho/c/SERVICO.DAD")" = "48 " ] || falha "C:\SERVICO.DAD holds '$(cat "$trabalho/c/SERVICO.DAD")'"
    kill -0 "$painel_pid" 2>/dev/null || falha "the program ended before the form was closed"
    "$programas/painel-fechar" "$novo" || falha "the form could not be asked to close"
    terminou || falha "closing the form did not end the program"
    iniciar_painel                    # the next start finds the configuration
    ;;
  gerente-codigo-mantido)
    # An operator loaded, every box passed with Tab, saved: the old code still opens a module.
    iniciar_painel
    teclar alt+a
    janela "$login" >/dev/null || falha "the login did not open"
    digitar mestre
    teclar Return
    gerente=$(janela "Gerente de Acessos") || falha "the master password did not open the manager"
    xdotool mousemove --window "$gerente" 60 29 click 1   # ANA, the first entry of the list
    sleep 0.3
    for _ in $(seq 12); do teclar Tab; done              # once round the window, back to the list
    gravar_e_sair_do_gerente "$gerente"

    iniciar_painel
    teclar alt+b
    janela "$login" >/dev/null || falha "the login did not open on the second start"
    digitar 1111                      # ANA's code from before the save
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^BIBLIOTECA\.EXE\ [0-9]+\<ANA\>1 ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    echo "module line: $linha"
    ;;
  configuracao-avancada)
    # The manager's Alt+C adjusts the main database and opens CONFIG2; parameter 1 (the backup
    # computer) becomes this computer's name, which the next start's exit shows with its question.
    export ELOVIA_UNIDADES="C=$trabalho/c;D=$trabalho/d"
    mkdir -p "$trabalho/d"
    operacoes="$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB"
    computador=$(hostname | cut -d. -f1)
    gravar_parametro_1 "$computador"
    [ "$(sqlite3 "$operacoes" "SELECT COUNT(*) FROM CONFIGURACAO")" = 135 ] || falha "CONFIGURACAO does not hold 135 records"
    [ "$(sqlite3 "$operacoes" "SELECT OPCAO FROM CONFIGURACAO ORDER BY rowid LIMIT 1")" = "$computador" ] ||
      falha "parameter 1 was not stored"
    [ "$(tr -d '\r' < "$trabalho/d/BACKUP/BAK.BAK")" = 1 ] || falha "no BAK.BAK in D:\\BACKUP"
    [ "$(sqlite3 "$elovia3/ESCOLA1/ARQUIVO.MDB" "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'CX'")" = 1 ] ||
      falha "the adjustment did not copy the missing table CX"

    iniciar_painel
    teclar alt+s                      # on the backup computer the exit asks first
    janela "Corvana Sistemas" >/dev/null || falha "the next start did not load parameter 1"
    teclar Return
    terminou || falha "the exit did not end the program"
    ;;
  mesmo-modulo)
    iniciar_painel
    teclar alt+c                      # Acadêmico
    janela "$login" >/dev/null || falha "the login did not open"
    teclar alt+s                      # the login's Sair
    sem_janela "$login" || falha "Sair did not close the login"
    janela PAINEL >/dev/null || falha "the menu is not back"
    sleep 1
    if xdotool search --onlyvisible --name "^$login\$" >/dev/null 2>&1; then
      falha "the login opened again by itself"
    fi
    teclar alt+c                      # the same module again
    janela "$login" >/dev/null || falha "the same access key did not open the login again"
    digitar 2222                      # BRUNO, Acadêmico level 2
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^ACADEMICO\.EXE\ [0-9]+\<BRUNO\>2$ ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    echo "module line: $linha"
    ;;
  codigos-antigos)
    # An installation from before the hashes: every code in the old reversible form (each
    # character moved up by the length of the name, reversed), the master password in plain text,
    # no key table.
    operacoes="$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB"
    senha_master="$elovia3/ESCOLA1/E3BASICO/SM.DAD"
    sqlite3 "$operacoes" "DROP TABLE SEGURANCA;
      UPDATE ACESSO SET ACESSO = CASE OPERADOR WHEN 'ANA' THEN '4444' WHEN 'BRUNO' THEN '7777'
                                              WHEN 'CARLA' THEN '8888' END;" || falha "could not store the old codes"
    printf '%-20s' mestre > "$senha_master"

    iniciar_painel
    convertidos=$(sqlite3 "$operacoes" "SELECT COUNT(*) FROM ACESSO WHERE ACESSO LIKE '\$argon2id\$%'")
    [ "$convertidos" = 3 ] || falha "the start converted $convertidos of 3 operator codes"
    teclar alt+a
    janela "$login" >/dev/null || falha "the login did not open"
    digitar mestre
    teclar Return
    janela "Gerente de Acessos" >/dev/null || falha "the master password stored the old way did not open the manager"
    grep -q '^\$argon2id\$' "$senha_master" || falha "SM.DAD still holds the password in plain text"
    teclar alt+s                      # Sair ends the program
    terminou || falha "Sair did not end the program"

    iniciar_painel
    teclar alt+b                      # Biblioteca
    janela "$login" >/dev/null || falha "the login did not open on the second start"
    digitar 2222                      # BRUNO's code, stored the old way before
    teclar Return
    for _ in $(seq 300); do [ -s "$elovia3/MODULOS.LOG" ] && break; sleep 0.1; done
    linha=$(cat "$elovia3/MODULOS.LOG" 2>/dev/null)
    [[ "$linha" =~ ^BIBLIOTECA\.EXE\ [0-9]+\<BRUNO\>0$ ]] || falha "module line was '$linha'"
    terminou || falha "the menu did not end after starting the module"
    echo "module line: $linha"
    ;;
  backup|backup-agendado|restauracao)
    # The demo installation made the backup computer: parameter 1 is this computer's name, the
    # backup folder D:\BACKUP\ (parameter 3) holds its marker, archives are named by weekday.
    export ELOVIA_UNIDADES="C=$trabalho/c;D=$trabalho/d"
    pasta_backup="$trabalho/d/BACKUP"
    mkdir -p "$pasta_backup" && printf '1\r\n' > "$pasta_backup/BAK.BAK"
    computador=$(hostname | cut -d. -f1)
    sqlite3 "$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB" \
      "UPDATE CONFIGURACAO SET OPCAO = '$computador' WHERE rowid = (SELECT MIN(rowid) FROM CONFIGURACAO)" ||
      falha "could not store parameter 1"
    if [ "$cenario" = backup ]; then
      iniciar_painel
      teclar alt+s                    # Sair: on the backup computer it asks first
      janela "Corvana Sistemas" >/dev/null || falha "no backup question"
      teclar shift+Tab                # from "Não", the default, to "Sim"
      teclar space
      janela FRMBACKP >/dev/null || falha "Sim did not show the backup form"
      teclar alt+b                    # Iniciar o Backup e sair
      janela "Corvana Sistemas" >/dev/null || falha "no date box"
      teclar Return                   # the proposed date, today's
      janela BACKUP >/dev/null || falha "the archive builder did not show"
      janela "Corvana Sistemas" >/dev/null || falha "no final message"
      teclar Return
      terminou || falha "the program did not end after the backup"
    else
      "$programas/painel-backup" --programa 'C:\ELOVIA3' >"$trabalho/backup.log" 2>&1 ||
        falha "painel-backup ended with $?: $(cat "$trabalho/backup.log")"
      grep -q '^Zipado C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB$' "$trabalho/backup.log" || falha "no line per file"
    fi
    arquivos=("$pasta_backup"/*.ZIP)
    [ "${#arquivos[@]}" = 1 ] && [ -f "${arquivos[0]}" ] || falha "the backup folder holds: $(ls "$pasta_backup")"
    [[ "$(basename "${arquivos[0]}")" =~ ^(DOMINGO|SEGUNDA|TERCA|QUARTA|QUINTA|SEXTA|SABADO)\.ZIP$ ]] ||
      falha "archive named ${arquivos[0]}"
    unzip -tq "${arquivos[0]}" >/dev/null || falha "unzip -t refused the archive"
    nomes=$(unzip -Z1 "${arquivos[0]}")
    for nome in ELOVIA3/ESCOLA1/ARQUIVO.MDB ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB ELOVIA3/E3BASICO/INICIO.DAD; do
      grep -qx "$nome" <<<"$nomes" || falha "$nome is not in the archive"
    done
    # Only the missing NOTALUNO folder was logged: no file was left out, so the message was
    # "Backup Concluído.".
    outras=$(tr -d '\r' < "$trabalho/c/ELOVIA/erros.txt" | grep -v '^inicio em ' | grep -v '^76 - ')
    [ -z "$outras" ] || falha "the error log holds: $outras"
    if [ "$cenario" = backup-agendado ]; then
      "$programas/painel-backup" --verificar "${arquivos[0]}" >/dev/null || falha "--verificar refused a good archive"
      cp "${arquivos[0]}" "$trabalho/estragado.zip"
      tamanho=$(stat -c %s "$trabalho/estragado.zip")
      printf 'XXXXXXXX' | dd of="$trabalho/estragado.zip" bs=1 seek=$((tamanho / 2)) conv=notrunc 2>/dev/null
      if "$programas/painel-backup" --verificar "$trabalho/estragado.zip" >/dev/null 2>&1; then
        falha "--verificar passed a damaged archive"
      fi
    fi
    if [ "$cenario" = restauracao ]; then
      # The school's database changed and a file deleted, then the archive restored from the
      # command line: the database holds what it held, the file is back, the replaced versions kept.
      banco="$elovia3/ESCOLA1/ARQUIVO.MDB"
      antes=$(sqlite3 "$banco" .dump | md5sum)
      sqlite3 "$banco" "CREATE TABLE depois_do_backup(x); INSERT INTO depois_do_backup VALUES (1)"
      rm "$elovia3/E3BASICO/INICIO.DAD"
      "$programas/painel-restaurar" "${arquivos[0]}" --programa 'C:\ELOVIA3' --sim >"$trabalho/restauracao.log" 2>&1 ||
        falha "painel-restaurar ended with $?: $(cat "$trabalho/restauracao.log")"
      [ "$(sqlite3 "$banco" .dump | md5sum)" = "$antes" ] || falha "the database was not restored"
      [ -s "$elovia3/E3BASICO/INICIO.DAD" ] || falha "INICIO.DAD was not restored"
      guardados=("$trabalho/c/ELOVIA/EMERGENCIA"/RESTAURACAO-*)
      [ -d "${guardados[0]}" ] || falha "no emergency folder: $(cat "$trabalho/restauracao.log")"
      # The window on the installation's backup folder (parameter 3), with the keyboard, twice.
      for vez in 1 2; do
        sqlite3 "$banco" "CREATE TABLE depois_do_backup(x)"
        "$programas/painel-restaurar" --janela --programa 'C:\ELOVIA3' >"$trabalho/janela.log" 2>&1 &
        janela_pid=$!
        pids+=($janela_pid)
        janela "Restaurar um Backup" >/dev/null || falha "the restore window did not appear ($vez)"
        teclar alt+v                  # Verificar the newest archive, chosen already
        # Restaurar is enabled once the archive was read back; then it asks first.
        for _ in $(seq "${PAINEL_E2E_ESPERA:-15}"); do
          teclar alt+r
          [ "$(xdotool search --onlyvisible --name '^Restaurar um Backup$' 2>/dev/null | wc -l)" -ge 2 ] && break
          sleep 1
        done
        janela "Restaurar um Backup" >/dev/null
        teclar alt+s                  # Sim
        for _ in $(seq $((${PAINEL_E2E_ESPERA:-15} * 10))); do
          [ -z "$(sqlite3 "$banco" "SELECT name FROM sqlite_master WHERE name = 'depois_do_backup'")" ] && break
          sleep 0.1
        done
        [ "$(sqlite3 "$banco" .dump | md5sum)" = "$antes" ] || falha "the window did not restore the database ($vez)"
        # The window refuses to close until the restore's other files are in: Escape until it does.
        for _ in $(seq $((${PAINEL_E2E_ESPERA:-15} * 2))); do
          kill -0 "$janela_pid" 2>/dev/null || break
          janela "Restaurar um Backup" >/dev/null && teclar Escape
          sleep 0.3
        done
        kill -0 "$janela_pid" 2>/dev/null && falha "the restore window did not close with Escape ($vez)"
      done
    fi
    echo "archive: $(basename "${arquivos[0]}"), $(wc -l <<<"$nomes") files"
    ;;
  restauracao-subpasta)
    # An installation below a folder, D:\Sistemas\Elovia3, whose backup takes the photos of C: too
    # (parameter 4 = S): backed up by painel-backup, damaged, restored by painel-restaurar into the
    # installation of --programa. Each file is back in its own folder; no other folder is written.
    export ELOVIA_UNIDADES="C=$trabalho/c;D=$trabalho/d"
    mkdir -p "$trabalho/d/Sistemas" && mv "$elovia3" "$trabalho/d/Sistemas/Elovia3"
    elovia3="$trabalho/d/Sistemas/Elovia3"
    pasta_backup="$trabalho/d/BACKUP"
    mkdir -p "$pasta_backup" && printf '1\r\n' > "$pasta_backup/BAK.BAK"
    fotos="$trabalho/c/ELOVIA/ELOVIA3/E3fotos"
    mkdir -p "$fotos" && printf 'foto' > "$fotos/ALUNO1.JPG"
    computador=$(hostname | cut -d. -f1)
    sqlite3 "$elovia3/ESCOLA1/E3BASICO/MSDOS7.MDB" \
      "UPDATE CONFIGURACAO SET OPCAO = '$computador' WHERE rowid = (SELECT MIN(rowid) FROM CONFIGURACAO);
       UPDATE CONFIGURACAO SET OPCAO = 'S' WHERE rowid = (SELECT rowid FROM CONFIGURACAO ORDER BY rowid LIMIT 1 OFFSET 3)" ||
      falha "could not store parameters 1 and 4"
    "$programas/painel-backup" --programa 'D:\Sistemas\Elovia3' >"$trabalho/backup.log" 2>&1 ||
      falha "painel-backup ended with $?: $(cat "$trabalho/backup.log")"
    arquivos=("$pasta_backup"/*.ZIP)
    [ -f "${arquivos[0]}" ] || falha "no archive in D:\BACKUP: $(cat "$trabalho/backup.log")"
    nomes=$(unzip -Z1 "${arquivos[0]}")
    for nome in Sistemas/Elovia3/ESCOLA1/ARQUIVO.MDB Sistemas/Elovia3/E3BASICO/INICIO.DAD ELOVIA/ELOVIA3/E3fotos/ALUNO1.JPG; do
      grep -qx "$nome" <<<"$nomes" || falha "$nome is not in the archive"
    done
    banco="$elovia3/ESCOLA1/ARQUIVO.MDB"
    antes=$(sqlite3 "$banco" .dump | md5sum)
    inicio=$(md5sum < "$elovia3/E3BASICO/INICIO.DAD")
    sqlite3 "$banco" "CREATE TABLE depois_do_backup(x)"
    rm "$elovia3/E3BASICO/INICIO.DAD"
    printf 'outra foto' > "$fotos/ALUNO1.JPG"
    pastas() { (cd "$trabalho" && find c d -maxdepth 2 -type d ! -path 'c/ELOVIA/*' | sort); }
    pastas_antes=$(pastas)
    "$programas/painel-restaurar" "${arquivos[0]}" --programa 'D:\Sistemas\Elovia3' --sim >"$trabalho/restauracao.log" 2>&1 ||
      falha "painel-restaurar ended with $?: $(cat "$trabalho/restauracao.log")"
    [ "$(sqlite3 "$banco" .dump | md5sum)" = "$antes" ] || falha "the database was not restored"
    [ "$(md5sum < "$elovia3/E3BASICO/INICIO.DAD")" = "$inicio" ] || falha "INICIO.DAD was not restored"
    [ "$(cat "$fotos/ALUNO1.JPG")" = foto ] || falha "the photo was not restored in its folder"
    [ "$(pastas)" = "$pastas_antes" ] || falha "folders made elsewhere: $(diff <(echo "$pastas_antes") <(pastas))"
    ;;
  transporte|transporte-rede)
    # VUK makes the full package, vukdor the network one (any letter case).
    if [ "$cenario" = transporte ]; then codigo=VUK; sufixo=PT; else codigo=vukdor; sufixo=NET_PT; fi
    hoje=$(date +%d%m%y)
    sobras=("RASCUNHO.TXT" "COPIA DE PAINEL.FRM" "TESTE.DOC" "PAINEL.BAK" "ESTOQUE.COP")
    iniciar_painel
    teclar alt+b
    janela "$login" >/dev/null || falha "the login did not open"
    digitar "$codigo"
    teclar Return
    janela "Corvana Sistemas" >/dev/null || falha "no message box after the package"
    arquivo="$trabalho/c/ELOVIA/TRANSPORTE/$hoje$sufixo.ZIP"
    [ -f "$arquivo" ] || falha "no archive $hoje$sufixo.ZIP in ELOVIA\\TRANSPORTE"
    teclar Return
    terminou || falha "the program did not end after the package"
    nomes=$(unzip -Z1 "$arquivo") || falha "unzip cannot read the archive"
    unzip -l "$arquivo"
    if [ "$cenario" = transporte ]; then
      esperados=(ELOVIA3/painel ELOVIA3/XMSDOS7.MDB ELOVIA3/XARQUIVO.MDB ELOVIA3/INSTALAR.BAT ELOVIA3/FUNCOES.BAS
                 ELOVIA3/PAINEL.FRM ELOVIA3/PAINEL.VBP ELOVIA3/ACADEMICO.VBP ELOVIA3/FINANCEIRO.VBP ELOVIA3/PAINEL.VBW
                 ELOVIA3/IMPRESSOS/DECLARACAO.DOC ELOVIA3/MODELO.XLS ELOVIA3/BIBLIOTECA.EXE)
      for nome in "${sobras[@]}"; do
        [ ! -e "$elovia3/$nome" ] || falha "the clean-up left $nome"
        ! grep -qxF "ELOVIA3/$nome" <<<"$nomes" || falha "$nome was archived"
      done
      grep -q "#5.1#0; CRYSTL32.OCX"$'\r'"\$" "$elovia3/PAINEL.VBP" || falha "PAINEL.VBP was not rewritten"
      grep -q "crystl32.ocx" "$elovia3/FINANCEIRO.VBP" || falha "FINANCEIRO.VBP is only on the network list"
      ! grep -qxF ELOVIA3/ACADEMICO.EXE <<<"$nomes" || falha "a module program outside the list was archived"
    else
      esperados=(ELOVIA3/painel ELOVIA3/INSTALAR.BAT ELOVIA3/FUNCOES.BAS ELOVIA3/PAINEL.FRM ELOVIA3/PAINEL.VBP
                 ELOVIA3/FINANCEIRO.VBP ELOVIA3/PAINEL.VBW ELOVIA3/XMSDOS7.MDB ELOVIA3/XARQUIVO.MDB)
      for nome in "${sobras[@]}"; do [ -e "$elovia3/$nome" ] || falha "the network package deleted $nome"; done
      for projeto in PAINEL ACADEMICO BIBLIOTECA FINANCEIRO; do
        [ "$(tr '[:lower:]' '[:upper:]' <"$elovia3/$projeto.VBP")" = "$(cat "$elovia3/$projeto.VBP")" ] ||
          falha "$projeto.VBP is not all in capitals"
        grep -q "#5.1#0; CRYSTL32.OCX" "$elovia3/$projeto.VBP" || falha "$projeto.VBP was not rewritten"
      done
      ! grep -qxF ELOVIA3/MODELO.XLS <<<"$nomes" || falha "the network package archived the spreadsheet"
    fi
    for nome in "${esperados[@]}"; do grep -qxF "$nome" <<<"$nomes" || falha "$nome is not in the archive"; done
    unzip -p "$arquivo" ELOVIA3/PAINEL.VBP | grep -q "#5.1#0; CRYSTL32.OCX" || falha "the archive holds the old PAINEL.VBP"
    [ "$(cat "$trabalho/c/SERVICO.DAD")" = "0  " ] || falha "SERVICO.DAD holds '$(cat "$trabalho/c/SERVICO.DAD")'"
    ;;
  tarefas-remotas)
    # The vendor's server on loopback holds a file signed with the demo key and one unsigned; the
    # school's task file lists both. The menu's first activation fetches them.
    servidor="$trabalho/servidor"
    mkdir -p "$servidor"
    printf 'versao nova' > "$servidor/assinado.exe"
    printf 'sem assinatura' > "$servidor/semassinatura.exe"
    "$programas/painel-assinar" "$trabalho/c/chave-demo.secreta" "$servidor/assinado.exe" --versao 1 >/dev/null ||
      falha "painel-assinar failed"
    printf 'versao antiga' > "$elovia3/ASSINADO.EXE"
    python3 -u -m http.server --bind 127.0.0.1 --directory "$servidor" 0 >"$trabalho/http.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      porta=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$trabalho/http.log" | head -n 1)
      [ -n "$porta" ] && break
      sleep 0.1
    done
    [ -n "$porta" ] || falha "python3 -m http.server did not start"
    sed -i "s|^Endereco=.*\r\$|Endereco=http://127.0.0.1:$porta/\r|" "$elovia3/PAINEL.INI"
    grep -q "^Endereco=http://127.0.0.1:$porta/" "$elovia3/PAINEL.INI" || falha "the download address was not set"
    tarefas="$elovia3/ESCOLA1/TAREFAS.INI"
    printf '[MAXIMO_DE_DOWNLOADS]\r\nMAX=2\r\n[ARQUIVO_01]\r\nARQUIVO=ASSINADO.EXE\r\n[ARQUIVO_02]\r\nARQUIVO=semassinatura.exe\r\n' \
      > "$tarefas"

    iniciar_painel
    menu=$(janela PAINEL) || falha "the menu window PAINEL did not appear"
    for _ in $(seq 100); do grep -q "FEITO EM" "$tarefas" && break; sleep 0.1; done
    grep -q "^MAX=0  FEITO EM:" "$tarefas" || falha "the task file was not marked done: $(cat "$tarefas")"
    grep -q "^ARQUIVO=assinado.exe -- ok" "$tarefas" || falha "no ok for the signed file: $(cat "$tarefas")"
    grep -q "^ARQUIVO=semassinatura.exe -- nao" "$tarefas" || falha "no nao for the unsigned file"
    [ "$(cat "$elovia3/ASSINADO.EXE")" = "versao nova" ] || falha "the signed file was not installed"
    [ "$(cat "$elovia3/XASSINADO.EXE")" = "versao antiga" ] || falha "no X copy of the old version"
    [ ! -e "$elovia3/semassinatura.exe" ] || falha "the unsigned file was installed"
    grep -q "semassinatura.exe" "$trabalho/c/ELOVIA/erros.txt" || falha "the refusal is not in the error log"
    kill -0 "$painel_pid" 2>/dev/null || falha "the program ended"

    # A double click on the hot spot Image4 (top left of the title) opens the school configuration.
    xdotool mousemove --window "$menu" 46 10 click --repeat 2 --delay 60 1
    janela "CONFIG CORVANA SISTEMAS" >/dev/null || falha "the double click on Image4 did not open CONFIG"
    ;;
  tarefas-canceladas)
    # The vendor's server sends lento.exe one byte a second, after its signed record. Escape on the
    # progress window gives up that download and the rest of the list at once; the menu takes no input
    # until then. The error log is in cp1252, hence the reason without its accent.
    head -c 60 /dev/zero | tr '\0' x > "$trabalho/lento.exe"
    "$programas/painel-assinar" "$trabalho/c/chave-demo.secreta" "$trabalho/lento.exe" --versao 1 >/dev/null ||
      falha "painel-assinar failed"
    cat > "$trabalho/servidor_lento.py" <<'PY'
import http.server, sys, time

assinatura = open(sys.argv[1], "rb").read()

class Tratador(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print("GET " + self.path, flush=True)
        if self.path == "/lento.exe.sig":
            self.send_response(200)
            self.send_header("Content-Length", str(len(assinatura)))
            self.end_headers()
            self.wfile.write(assinatura)
            return
        if self.path != "/lento.exe":
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", "60")
        self.end_headers()
        try:
            for _ in range(60):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(1)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, formato, *argumentos):
        pass

servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tratador)
servidor.daemon_threads = True
print("port", servidor.server_address[1], flush=True)
servidor.serve_forever()
PY
    python3 -u "$trabalho/servidor_lento.py" "$trabalho/lento.exe.sig" >"$trabalho/http.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      porta=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$trabalho/http.log" | head -n 1)
      [ -n "$porta" ] && break
      sleep 0.1
    done
    [ -n "$porta" ] || falha "the slow server did not start"
    sed -i "s|^Endereco=.*\r\$|Endereco=http://127.0.0.1:$porta/\r|" "$elovia3/PAINEL.INI"
    grep -q "^Endereco=http://127.0.0.1:$porta/" "$elovia3/PAINEL.INI" || falha "the download address was not set"
    printf '[MAXIMO_DE_DOWNLOADS]\r\nMAX=2\r\n[ARQUIVO_01]\r\nARQUIVO=LENTO.EXE\r\n[ARQUIVO_02]\r\nARQUIVO=OUTRO.EXE\r\n' \
      > "$elovia3/ESCOLA1/TAREFAS.INI"

    iniciar_painel
    janela 'Atualiza.*' >/dev/null || falha "the progress window did not appear"
    for _ in $(seq 50); do grep -q "GET /lento.exe$" "$trabalho/http.log" && break; sleep 0.1; done
    menu=$(xdotool search --onlyvisible --name '^PAINEL$' | tail -n 1)
    xdotool mousemove --window "$menu" 46 10 click --repeat 2 --delay 60 1
    sleep 1
    ! xdotool search --onlyvisible --name "^CONFIG CORVANA SISTEMAS\$" >/dev/null 2>&1 ||
      falha "the menu took input while the list ran"
    janela 'Atualiza.*' >/dev/null || falha "the progress window is gone before the cancel"
    teclar Escape
    for _ in $(seq 50); do grep -q "cancelado pelo usu" "$trabalho/c/ELOVIA/erros.txt" 2>/dev/null && break; sleep 0.1; done
    grep -q "cancelado pelo usu" "$trabalho/c/ELOVIA/erros.txt" 2>/dev/null ||
      falha "Escape did not cancel the download"
    sem_janela 'Atualiza.*' || falha "the progress window stayed"
    ! grep -q "GET /outro.exe" "$trabalho/http.log" || falha "the rest of the list was fetched"
    kill -0 "$painel_pid" 2>/dev/null || falha "the program ended"

    menu=$(janela PAINEL) || falha "the menu window PAINEL is gone"
    xdotool mousemove --window "$menu" 46 10 click --repeat 2 --delay 60 1
    janela "CONFIG CORVANA SISTEMAS" >/dev/null || falha "the menu takes no input after the cancel"
    ;;
  *) falha "unknown scenario" ;;
esac
echo "ok: $cenario"
