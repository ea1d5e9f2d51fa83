#!/usr/bin/env bash
# The Debian package checked as a school's technician would use it: built from the release build,
# lintian without errors, every file in it, installed with dpkg, a demo installation made from
# /usr/bin, the workstation started from its settings file alone under Xvfb, then removed and purged
# leaving the demo's files and no link of the timer. Needs root (dpkg -i); leaves the machine as it
# found it: the package purged, the user and group elovia removed if the test created them,
# /etc/elovia and the backup unit's drop-in folder put back as they were.
# Usage: tst_pacote.sh [BUILD_FOLDER]   (build/ci by default)
set -uo pipefail
# The machine's installation only: a settings file or drop-in folder of the caller's would be
# written to, and the environment's drive map would hide the settings file's.
unset ELOVIA_UNIDADES ELOVIA_CONF ELOVIA_SYSTEMD
cd "$(dirname "$0")/../.."
raiz=$PWD
construcao=$(realpath "${1:-build/ci}")
pacote_nome=elovia-painel

[ "$(id -u)" = 0 ] || { echo "SKIP: the package test installs with dpkg and needs root"; exit 0; }
# Installed or half-installed alike; only "not-installed" (or no record at all) is free.
instalado() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$pacote_nome" 2>/dev/null)" = installed ]; }
registrado() {
  local estado
  estado=$(dpkg-query -W -f='${db:Status-Status}' "$pacote_nome" 2>/dev/null) && [ -n "$estado" ] && [ "$estado" != not-installed ]
}
if registrado; then
  echo "FALHOU: $pacote_nome is installed on this machine; the test would replace it" >&2
  exit 1
fi

trabalho=$(mktemp -d)
guardado=$trabalho/guardado
mkdir -p "$guardado"
usuario_existia=no
getent passwd elovia >/dev/null && usuario_existia=yes
grupo_existia=no
getent group elovia >/dev/null && grupo_existia=yes
# What `systemctl enable elovia-backup.timer` makes; the test enables the timer as a technician would.
link_timer=/etc/systemd/system/timers.target.wants/elovia-backup.timer
[ -e "$link_timer" ] || [ -L "$link_timer" ] && { echo "FALHOU: $link_timer exists on this machine" >&2; exit 1; }
pasta_wants_existia=no
[ -d "$(dirname "$link_timer")" ] && pasta_wants_existia=yes
pids=()
# /etc/elovia and the drop-in folder as they were, restored whatever happens.
for pasta in /etc/elovia /etc/systemd/system/elovia-backup.service.d; do
  [ -e "$pasta" ] && mkdir -p "$guardado$(dirname "$pasta")" && mv "$pasta" "$guardado$pasta"
done
encerrar() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  registrado && dpkg --purge "$pacote_nome" >/dev/null 2>&1
  rm -f "$link_timer"
  [ "$pasta_wants_existia" = yes ] || rmdir "$(dirname "$link_timer")" 2>/dev/null
  if [ "$usuario_existia" = no ] && getent passwd elovia >/dev/null; then
    userdel elovia 2>/dev/null
  fi
  if [ "$grupo_existia" = no ] && getent group elovia >/dev/null; then
    groupdel elovia 2>/dev/null
  fi
  for pasta in /etc/elovia /etc/systemd/system/elovia-backup.service.d; do
    rm -rf "$pasta"
    [ -e "$guardado$pasta" ] && mv "$guardado$pasta" "$pasta"
  done
  rm -rf "$trabalho"
}
trap encerrar EXIT

falha() { echo "FALHOU (pacote): $*" >&2; exit 1; }
passo() { echo "pacote: $*"; }

deb=$(bash scripts/pacote.sh "$construcao" "$trabalho/deb") || falha "scripts/pacote.sh failed"
passo "built $(basename "$deb")"

# lintian: errors fail; warnings are named in the README when kept.
lintian --fail-on error "$deb" >"$trabalho/lintian" 2>&1 || { cat "$trabalho/lintian" >&2; falha "lintian reports errors"; }
grep '^W:' "$trabalho/lintian" | sed 's/^/pacote: lintian /'

comandos=(elovia painel-instalar painel-backup painel-restaurar painel-assinar painel-servidor)
[ -x "$construcao/app/painel-importar" ] && comandos+=(painel-importar)
esperados=(/etc/elovia/painel.conf /usr/lib/elovia/painel /usr/lib/elovia/painel-modulo-demo
           /lib/systemd/system/elovia-backup.service /lib/systemd/system/elovia-backup.timer
           /usr/share/applications/elovia.desktop /usr/share/applications/elovia-restaurar.desktop
           /usr/share/doc/elovia-painel/copyright /usr/share/doc/elovia-painel/changelog.gz)
for c in "${comandos[@]}"; do esperados+=("/usr/bin/$c" "/usr/share/man/man1/$c.1.gz"); done
for lado in 16 22 24 32 48 64 128 256; do esperados+=("/usr/share/icons/hicolor/${lado}x${lado}/apps/elovia.png"); done
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' >"$trabalho/conteudo"
for f in "${esperados[@]}"; do grep -qxF "$f" "$trabalho/conteudo" || falha "$f is not in the package"; done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6 (>=' || falha "Depends was not computed from the binaries"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qxF /etc/elovia/painel.conf ||
  falha "/etc/elovia/painel.conf is not a conffile"
passo "${#esperados[@]} files listed; Depends: $(dpkg-deb -f "$deb" Depends | cut -c1-60)..."

dpkg -i "$deb" >"$trabalho/dpkg.log" 2>&1 || { cat "$trabalho/dpkg.log" >&2; falha "dpkg -i failed"; }
instalado || falha "dpkg -i left $pacote_nome $(dpkg-query -W -f='${db:Status-Status}' "$pacote_nome")"
grep -q '^TimeoutStartSec=' /lib/systemd/system/elovia-backup.service || falha "the backup unit has no start timeout"
getent passwd elovia >/dev/null || falha "the package did not create the user elovia"
desktop-file-validate /usr/share/applications/elovia.desktop /usr/share/applications/elovia-restaurar.desktop ||
  falha "desktop-file-validate"
systemd-analyze verify --man=no /lib/systemd/system/elovia-backup.service /lib/systemd/system/elovia-backup.timer ||
  falha "systemd-analyze verify"
for c in "${comandos[@]}"; do
  [ "$(command -v "$c")" = "/usr/bin/$c" ] || falha "$c is not /usr/bin/$c"
  versao=$("$c" --version) || falha "$c --version failed"
  [[ "$versao" =~ ^$c\ [0-9]+\.[0-9]+ ]] || falha "$c --version printed '$versao'"
  "$c" --help | grep -q "^Uso: $c" || falha "$c --help printed no usage on standard output"
  man -w "$c" >/dev/null || falha "man -w $c"
done
env -u DISPLAY /usr/lib/elovia/painel --version | grep -qx "painel [0-9.]*" || falha "painel --version without a display"
passo "installed; ${#comandos[@]} commands answer --version and --help and have manual pages"

# A demo installation made by the installed tool, and this workstation set up on it, the backup
# folder on D: as the demo's parameter 3 names it.
c=$trabalho/c
d=$trabalho/d
painel-instalar --demo "$c" >/dev/null || falha "painel-instalar --demo"
cmp -s /usr/lib/elovia/painel "$c/ELOVIA3/painel" || falha "the demo's program is not the package's"
painel-instalar --configurar-estacao "C=$c;D=$d" 'C:\ELOVIA3' >/dev/null || falha "painel-instalar --configurar-estacao"
grep -qxF "ReadWritePaths=\"-$d\"" /etc/systemd/system/elovia-backup.service.d/caminhos.conf ||
  falha "the backup unit's drop-in does not name the drive folders"
systemd-analyze verify --man=no /lib/systemd/system/elovia-backup.service || falha "systemd-analyze verify with the drop-in"
# The installed tools find the installation through /etc/elovia/painel.conf alone.
printf 'outra\n' | painel-instalar --senha-master 'C:\ELOVIA3' >/dev/null 2>&1 ||
  falha "painel-instalar --senha-master did not reach the demo through the settings file"

# A settings file that cannot be read is said to be so, at once (a FIFO used to hold the tool for ever).
mkfifo "$trabalho/fifo.conf"
ELOVIA_CONF=$trabalho/fifo.conf timeout 10 painel-backup >/dev/null 2>"$trabalho/fifo.log"
[ $? = 1 ] && grep -qF "Não foi possível ler $trabalho/fifo.conf" "$trabalho/fifo.log" ||
  falha "painel-backup on a FIFO settings file: $(cat "$trabalho/fifo.log")"

# The nightly backup's command as its unit runs it: user elovia, no arguments, the settings file alone.
mkdir -p "$d/BACKUP" && printf '1\r\n' >"$d/BACKUP/BAK.BAK"
sqlite3 "$c/ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB" \
  "UPDATE CONFIGURACAO SET OPCAO = '$(hostname | cut -d. -f1)' WHERE rowid = (SELECT MIN(rowid) FROM CONFIGURACAO)" ||
  falha "could not store parameter 1"
chmod 755 "$trabalho"
chown -R elovia:elovia "$c" "$d"
comando=$(sed -n 's/^ExecStart=//p' /lib/systemd/system/elovia-backup.service)
setpriv --reuid elovia --regid elovia --clear-groups env -i PATH=/usr/bin:/bin $comando >"$trabalho/backup.log" 2>&1 ||
  { cat "$trabalho/backup.log" >&2; falha "the unit's command failed as user elovia"; }
arquivo=$(find "$d/BACKUP" -iname '*.zip' | head -n 1)
[ -n "$arquivo" ] || falha "the nightly backup made no archive"
painel-backup --verificar "$arquivo" >/dev/null || falha "the nightly backup's archive does not verify"
passo "demo installation in $c reached through the settings file; the unit's backup as elovia wrote $(basename "$arquivo")"

# elovia under Xvfb, through the settings file: the menu must come up.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$trabalho/tela" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$trabalho/tela" ] && break; sleep 0.05; done
  [ -s "$trabalho/tela" ] || falha "Xvfb could not start"
  export DISPLAY=":$(cat "$trabalho/tela")" XDG_RUNTIME_DIR=$trabalho/run QT_QPA_PLATFORM=xcb
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # This computer was set up before: no colour notice at the start.
  mkdir -p "$c/ELOVIA" && printf '1    ' >"$c/ELOVIA/VIDEOP.DAD"
  elovia >"$trabalho/elovia.log" 2>&1 &
  elovia_pid=$!
  pids+=($elovia_pid)
  timeout "${PAINEL_E2E_ESPERA:-20}" xdotool search --sync --onlyvisible --name '^PAINEL$' >/dev/null 2>&1 ||
    { cat "$trabalho/elovia.log" >&2; falha "elovia did not bring the menu up"; }
  [ "$(readlink "/proc/$elovia_pid/exe")" = "$c/ELOVIA3/painel" ] || falha "the menu is not the installation's copy"
  kill "$elovia_pid"
  passo "elovia started the installation's program; the menu is on screen"
else
  echo "SKIP: Xvfb or xdotool missing: elovia not started"
fi

# The timer enabled by the technician, as systemctl enable does it (without a running systemd here).
mkdir -p "$(dirname "$link_timer")" && ln -s /lib/systemd/system/elovia-backup.timer "$link_timer"
dpkg -r "$pacote_nome" >/dev/null 2>&1 || falha "dpkg -r"
[ -f /etc/elovia/painel.conf ] || falha "dpkg -r removed the settings"
dpkg --purge "$pacote_nome" >/dev/null 2>&1 || falha "dpkg --purge"
[ ! -e /etc/elovia ] || falha "purge left /etc/elovia"
[ ! -e /etc/systemd/system/elovia-backup.service.d/caminhos.conf ] || falha "purge left the backup unit's drop-in"
[ ! -L "$link_timer" ] || falha "purge left the enabled timer's link $link_timer"
[ -x "$c/ELOVIA3/painel" ] && [ -f "$c/ELOVIA3/PAINEL.INI" ] && [ -d "$c/ELOVIA3/ESCOLA1" ] ||
  falha "purge touched the demo's files"
getent passwd elovia >/dev/null || falha "purge removed the user elovia"
passo "removed and purged: settings gone, the demo's files in place"
echo "pacote: all checks passed"
