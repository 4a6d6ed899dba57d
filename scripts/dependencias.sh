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
  firebird3.0-server prometheus chromium iproute2
)

# Server packages the tests start themselves, each in a private folder on a loopback port: installing
# them must not leave a system-wide server running (a Firebird server on 3050 or a Prometheus on 9090
# would take ports and lock files that the tests and the embedded engine use).
SERVIDORES=(firebird3.0-server prometheus)
UNIDADES=(firebird3.0 prometheus)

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

# While the packages install, a policy-rc.d that refuses every start keeps their init scripts and units
# from starting a server; one that is already there (a container's) is left as it is.
politica=/usr/sbin/policy-rc.d
politica_nossa=0
if [ ! -e "$politica" ]; then
  printf '#!/bin/sh\n# Written by the Arvalis dependency script while it installs packages.\nexit 101\n' >"$politica"
  chmod 755 "$politica"
  politica_nossa=1
fi
remover_politica() {
  if [ "$politica_nossa" -eq 1 ]; then rm -f "$politica"; fi
}
trap remover_politica EXIT

apt-get update -qq
apt-get install -y -qq --no-install-recommends "${faltando[@]}"

# Where systemd runs, the units of servers just installed are disabled too (a later boot would start them).
if [ -d /run/systemd/system ]; then
  for i in "${!SERVIDORES[@]}"; do
    if printf '%s\n' "${faltando[@]}" | grep -qx "${SERVIDORES[$i]}"; then
      systemctl disable --now "${UNIDADES[$i]}.service" >/dev/null 2>&1 || true
    fi
  done
fi
