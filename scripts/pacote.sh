#!/usr/bin/env bash
# Builds the Debian package elovia-painel_<version>_<arch>.deb from the release build (build/ci, or
# the folder given) with dpkg-deb: `cmake --install` into a staging folder, the dependencies computed
# from the binaries by dpkg-shlibdeps, then the maintainer scripts of pacote/. Prints the package's path.
# Usage: scripts/pacote.sh [BUILD_FOLDER] [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
construcao=$(realpath "${1:-build/ci}")
destino=$(realpath -m "${2:-$construcao/pacote}")

[ -f "$construcao/CMakeCache.txt" ] || { echo "pacote: $construcao is not a build folder (cmake --workflow --preset ci)" >&2; exit 1; }
prefixo=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$construcao/CMakeCache.txt")
[ "$prefixo" = /usr ] || { echo "pacote: $construcao was configured for $prefixo; the package needs CMAKE_INSTALL_PREFIX=/usr (the ci preset)" >&2; exit 1; }
versao=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$construcao/CMakeCache.txt")
arquitetura=$(dpkg --print-architecture)

# Only what the package holds; nothing when the build is up to date.
cmake --build "$construcao" --target painel painel-modulo-demo elovia painel-instalar painel-backup painel-restaurar \
      painel-assinar painel-servidor icones_hicolor pacote_arquivos $(grep -q '^painel-importar:' <(ninja -C "$construcao" -t targets all 2>/dev/null) && echo painel-importar) >/dev/null

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
raiz_pacote=$trabalho/raiz
DESTDIR=$raiz_pacote cmake --install "$construcao" --strip >/dev/null
mkdir -p "$raiz_pacote/DEBIAN"

# dpkg-shlibdeps reads the package names from a debian/control of the folder it runs in.
mkdir -p "$trabalho/debian"
printf 'Source: elovia-painel\n\nPackage: elovia-painel\nArchitecture: any\n' >"$trabalho/debian/control"
binarios=()
while IFS= read -r -d '' f; do binarios+=("$f"); done < <(find "$raiz_pacote/usr/bin" "$raiz_pacote/usr/lib/elovia" -type f -print0)
dependencias=$(cd "$trabalho" && dpkg-shlibdeps -O "${binarios[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$dependencias" ] || { echo "pacote: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
tamanho=$(du -sk --exclude=DEBIAN "$raiz_pacote" | cut -f1)

sed -e "s/@VERSAO@/$versao/" -e "s/@ARQUITETURA@/$arquitetura/" -e "s/@TAMANHO@/$tamanho/" \
    -e "s/@DEPENDENCIAS@/$dependencias/" pacote/control.in >"$raiz_pacote/DEBIAN/control"
(cd "$raiz_pacote" && find etc -type f -printf '/%p\n') >"$raiz_pacote/DEBIAN/conffiles"
install -m 0755 pacote/postinst pacote/prerm pacote/postrm "$raiz_pacote/DEBIAN/"
(cd "$raiz_pacote" && find usr lib -type f -exec md5sum {} + | sort -k2) >"$raiz_pacote/DEBIAN/md5sums"
# Files are root's, readable by all; directories and programs searchable.
find "$raiz_pacote" -path "$raiz_pacote/DEBIAN" -prune -o -type d -exec chmod 0755 {} + -o -type f -exec chmod go-w,a+r {} +

mkdir -p "$destino"
pacote=$destino/elovia-painel_${versao}_${arquitetura}.deb
dpkg-deb --root-owner-group -Zxz --build "$raiz_pacote" "$pacote" >/dev/null
echo "$pacote"
