#!/usr/bin/env bash
# A throw-away PostgreSQL server for the test suite, reachable only through a Unix socket.
#   servidor-teste.sh iniciar PASTA   fresh cluster in PASTA/dados, started; PASTA/uri holds its URI
#   servidor-teste.sh parar PASTA     stops it and removes its data and socket (quiet when none runs)
#   servidor-teste.sh derrubar PASTA  stops it at once, as a crash or a pulled cable would, keeping its data
#   servidor-teste.sh retomar PASTA   starts the server that derrubar stopped, with its data
# As root the server runs as the system user painel-teste (initdb and postgres refuse root).
set -euo pipefail

usuario_servidor=painel-teste
# Longest socket folder we use in place: sun_path holds 107 bytes, and "/.s.PGSQL.5432" follows it.
limite_pasta_socket=90

falhar() {
  echo "servidor-teste: $*" >&2
  exit 1
}

[ $# -eq 2 ] && [ -n "$2" ] || falhar "usage: $0 iniciar|parar PASTA"
acao=$1
pasta=$(realpath -m -- "$2")
dados=$pasta/dados
log=$pasta/servidor.log
arquivo_uri=$pasta/uri
# Where the socket folder is when it could not be PASTA/socket (a long PASTA).
memo_socket=$pasta/pasta-socket
# The server's user may be unable to read the caller's working folder.
cd /

como_servidor=()
if [ "$(id -u)" -eq 0 ]; then
  como_servidor=(runuser -u "$usuario_servidor" --)
fi

pasta_binarios() {
  local pasta
  if command -v pg_config >/dev/null; then
    pasta=$(pg_config --bindir)
    if [ -x "$pasta/initdb" ] && [ -x "$pasta/pg_ctl" ]; then
      echo "$pasta"
      return
    fi
  fi
  pasta=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -n "$pasta" ] && [ -x "$pasta/initdb" ] && [ -x "$pasta/pg_ctl" ]; then
    echo "$pasta"
    return
  fi
  falhar "no PostgreSQL server binaries (initdb, pg_ctl) found: run scripts/install-deps.sh"
}

# The socket folder of the last start: PASTA/socket, or the short /tmp folder that the memo names.
# The memo is only trusted for a folder of the form that mktemp gave.
pasta_socket_atual() {
  if [ -f "$memo_socket" ]; then
    local memo
    memo=$(cat "$memo_socket")
    [[ $memo =~ ^/tmp/pg[A-Za-z0-9]{4}$ ]] || falhar "$memo_socket does not name a socket folder of ours"
    echo "$memo"
  else
    echo "$pasta/socket"
  fi
}

# A data folder we may remove: none, an empty one or a PostgreSQL cluster. Anything else was not
# made here, and is left alone.
conferir_dados() {
  if [ -e "$dados" ] && [ ! -f "$dados/PG_VERSION" ] && [ -n "$(ls -A "$dados" 2>/dev/null)" ]; then
    falhar "$dados is not a test server's data folder: left alone"
  fi
}

parar() {
  conferir_dados
  if [ -f "$dados/postmaster.pid" ]; then
    local binarios
    binarios=$(pasta_binarios)
    # Status 3: no server runs on this data (a stale pid file after a crash).
    local estado=0
    "${como_servidor[@]}" "$binarios/pg_ctl" status -D "$dados" >/dev/null 2>&1 || estado=$?
    if [ "$estado" -ne 3 ]; then
      "${como_servidor[@]}" "$binarios/pg_ctl" stop -D "$dados" -m immediate -w >/dev/null 2>>"$log" ||
        falhar "the server on $dados did not stop (see $log)"
    fi
  fi
  local socket
  socket=$(pasta_socket_atual)
  rm -rf -- "$dados" "$socket" "$arquivo_uri" "$memo_socket"
}

# Percent-encodes a folder for a URI's query, byte by byte.
codificar_uri() {
  local texto=$1 saida='' c i
  local LC_ALL=C
  for ((i = 0; i < ${#texto}; i++)); do
    c=${texto:i:1}
    case $c in
      [A-Za-z0-9._~/-]) saida+=$c ;;
      *) printf -v c '%%%02X' "'$c"; saida+=$c ;;
    esac
  done
  echo "$saida"
}

# A value for postgresql.conf, quoted.
texto_configuracao() {
  echo "'${1//\'/\'\'}'"
}

preparar_usuario() {
  [ "$(id -u)" -eq 0 ] || return 0
  if ! id -u "$usuario_servidor" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$usuario_servidor" ||
      falhar "could not create the system user $usuario_servidor"
  fi
}

# Folders the server writes in: its own, closed to everyone else.
criar_pasta_servidor() {
  mkdir -p -- "$1"
  chmod 700 -- "$1"
  [ "$(id -u)" -ne 0 ] || chown "$usuario_servidor:" -- "$1"
}

iniciar() {
  local binarios socket
  binarios=$(pasta_binarios)
  preparar_usuario
  parar
  mkdir -p -- "$pasta"
  if [ $((${#pasta} + 7)) -le $limite_pasta_socket ]; then
    socket=$pasta/socket
  else
    socket=$(mktemp -d /tmp/pgXXXX)
    echo "$socket" >"$memo_socket"
  fi
  criar_pasta_servidor "$dados"
  criar_pasta_servidor "$socket"
  : >"$log"
  [ "$(id -u)" -ne 0 ] || chown "$usuario_servidor:" -- "$log"
  "${como_servidor[@]}" test -w "$dados" ||
    falhar "$usuario_servidor cannot reach $dados: a folder above it is closed to other users"

  "${como_servidor[@]}" "$binarios/initdb" -D "$dados" -U painel --auth=trust -E UTF8 --locale=C.UTF-8 \
    --no-sync >>"$log" 2>&1 || {
    echo "servidor-teste: initdb failed in $dados; the end of $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  }
  # Throw-away data: nothing needs to survive a crash, so nothing waits for the disk.
  cat >>"$dados/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = $(texto_configuracao "$socket")
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
  "${como_servidor[@]}" "$binarios/pg_ctl" start -D "$dados" -l "$log" -w -t 60 >/dev/null || {
    echo "servidor-teste: the server did not start; the end of $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  }
  echo "postgresql:///postgres?host=$(codificar_uri "$socket")&user=painel" >"$arquivo_uri"
  echo "servidor-teste: running; URI in $arquivo_uri"
}

derrubar() {
  [ -f "$dados/PG_VERSION" ] || falhar "no test server in $pasta"
  "${como_servidor[@]}" "$(pasta_binarios)/pg_ctl" stop -D "$dados" -m immediate -w >/dev/null 2>>"$log" ||
    falhar "the server on $dados did not stop (see $log)"
}

retomar() {
  [ -f "$dados/PG_VERSION" ] || falhar "no test server in $pasta"
  "${como_servidor[@]}" "$(pasta_binarios)/pg_ctl" start -D "$dados" -l "$log" -w -t 60 >/dev/null ||
    falhar "the server did not start again (see $log)"
}

case $acao in
  iniciar) iniciar ;;
  parar) parar ;;
  derrubar) derrubar ;;
  retomar) retomar ;;
  *) falhar "usage: $0 iniciar|parar|derrubar|retomar PASTA" ;;
esac
