#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on Debian 12 (run as root).
# Idempotent: when every package is already installed it only checks and returns.
set -euo pipefail

PACOTES=(
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-ibase qt6-translations-l10n
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libssl-dev openssl
  libgtest-dev libgmock-dev
  python3-aiosmtpd poppler-utils fonts-dejavu-core tzdata
  dbus-daemon python3-dbus python3-gi
  dpkg-dev lintian desktop-file-utils
)

faltando=()
for p in "${PACOTES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    faltando+=("$p")
  fi
done

if [ ${#faltando[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Faltam pacotes (${faltando[*]}) e é preciso ser root para instalá-los." >&2
  exit 1
fi

echo "Instalando: ${faltando[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${faltando[@]}"
