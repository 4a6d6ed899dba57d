#!/usr/bin/env bash
# Installs arvalis-servico and arvalis-ferramentas into a throwaway root, as an administrator would, and
# checks what the maintainer scripts leave there: the unit enabled on an image where systemd does not
# run, a removal and a new install that bring it back, an upgrade that keeps the administrator's
# "disable", the databases and the settings file readable by the service's user only, the operators'
# group, and a purge.
#
# The throwaway root is an overlay over this machine's own root (its packages satisfy the dependencies)
# with a tmpfs on top, in a mount namespace of its own: everything written there vanishes with the
# test. dpkg runs the real maintainer scripts in it with the real adduser, deb-systemd-helper and
# deb-systemd-invoke; only systemctl is a stand-in (systemctl_falso.sh), since no systemd runs here.
# Needs root and the right to mount (else the test is skipped, exit 77).
set -uo pipefail
BUILD=$1
AQUI=$(cd "$(dirname "$0")" && pwd)

if [ -z "${ARVALIS_NAMESPACE_INSTALACAO:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "SKIP: é preciso ser root com unshare para instalar numa raiz descartável"
    exit 77
  fi
  export ARVALIS_NAMESPACE_INSTALACAO=1
  exec unshare --mount --propagation private bash "$0" "$@"
fi

TMP=$(mktemp -d)
trap 'cd /; umount -R "$TMP" 2>/dev/null; rmdir "$TMP"' EXIT
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }

mount -t tmpfs tmpfs "$TMP" || { echo "SKIP: sem permissão para montar"; exit 77; }
mkdir -p "$TMP/acima" "$TMP/trabalho" "$TMP/raiz" "$TMP/pacotes"
if ! mount -t overlay overlay -o "lowerdir=/,upperdir=$TMP/acima,workdir=$TMP/trabalho" "$TMP/raiz"; then
  echo "SKIP: overlayfs indisponível"
  exit 77
fi
R=$TMP/raiz
for d in proc dev dev/pts sys; do
  mount --bind "/$d" "$R/$d"
done
mount -t tmpfs tmpfs "$R/tmp"
mount -t tmpfs tmpfs "$R/run"

(cd "$BUILD" && cpack -G DEB -D CPACK_COMPONENTS_ALL="servico;ferramentas" -B "$TMP/pacotes" \
  >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log"; exit 1; }
SERVICO=$(ls "$TMP"/pacotes/arvalis-servico_*.deb | head -1)
FERRAMENTAS=$(ls "$TMP"/pacotes/arvalis-ferramentas_*.deb | head -1)
[ -f "$SERVICO" ] && [ -f "$FERRAMENTAS" ] || { cat "$TMP/cpack.log"; exit 1; }
mkdir -p "$R/root/pacotes"
cp "$SERVICO" "$FERRAMENTAS" "$R/root/pacotes/"

# The root as a fresh machine: no trace of an earlier Arvalis, no policy that forbids starting units,
# and the stand-in systemctl.
naraiz() { chroot "$R" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 HOME=/root \
  DEBIAN_FRONTEND=noninteractive "$@"; }
rm -f "$R/usr/sbin/policy-rc.d"
mv "$R/usr/bin/systemctl" "$R/usr/bin/systemctl.real"
install -m 0755 "$AQUI/systemctl_falso.sh" "$R/usr/bin/systemctl"
naraiz sh -c 'deluser --quiet arvalis; delgroup --quiet arvalis; delgroup --quiet arvalis-operador;
  rm -rf /var/lib/arvalis /etc/systemd/system/FRMServMonitor.service \
         /etc/systemd/system/multi-user.target.wants/FRMServMonitor.service \
         /var/lib/systemd/deb-systemd-helper-enabled/*FRMServMonitor* \
         /var/lib/systemd/deb-systemd-helper-masked/FRMServMonitor.service' >/dev/null 2>&1
: >"$R/var/log/systemctl-falso.log"

LINK=/etc/systemd/system/multi-user.target.wants/FRMServMonitor.service
MASCARA=/etc/systemd/system/FRMServMonitor.service
instalar() { naraiz dpkg -i /root/pacotes/"$(basename "$SERVICO")" 2>&1; }
habilitada() { [ -L "$R$LINK" ]; }
mascarada() { [ -L "$R$MASCARA" ] && [ "$(readlink "$R$MASCARA")" = /dev/null ]; }
chamadas() { cat "$R/var/log/systemctl-falso.log"; }
modo() { naraiz stat -c '%a %U:%G' "$1" 2>/dev/null; }

# 1. An image: systemd does not run. The unit is enabled for the next boot, nothing is started, and one
#    line says so.
saida=$(naraiz dpkg -i /root/pacotes/"$(basename "$SERVICO")" /root/pacotes/"$(basename "$FERRAMENTAS")" 2>&1)
[ $? -eq 0 ] || falha "instalação sem systemd: $saida"
habilitada || falha "sem systemd a unidade não foi habilitada ($LINK ausente)"
grep -qE 'systemctl[^ ]* .*(start|restart)' <(chamadas) && falha "sem systemd algo foi iniciado: $(chamadas)"
[ "$(grep -c 'não foi iniciado' <<<"$saida")" -eq 1 ] || falha "falta a linha que diz como iniciar: $saida"
grep -q 'systemctl start FRMServMonitor' <<<"$saida" || falha "a linha não diz como iniciar: $saida"

# The program folder belongs to the service's user; its databases and settings to that user alone.
[ "$(modo /var/lib/arvalis)" = "750 arvalis:arvalis" ] || falha "pasta: $(modo /var/lib/arvalis)"
for arquivo in config.gdb Termometro.gdb ArvalisServico.ini; do
  [ "$(modo /var/lib/arvalis/$arquivo)" = "600 arvalis:arvalis" ] ||
    falha "$arquivo: $(modo /var/lib/arvalis/$arquivo) (esperado 600 arvalis:arvalis)"
done
naraiz getent group arvalis-operador >/dev/null || falha "grupo arvalis-operador não criado"
grep -q 'isInGroup("arvalis-operador")' "$R/usr/share/polkit-1/rules.d/50-arvalis.rules" ||
  falha "a regra polkit não é do grupo arvalis-operador"

# The installed programs: the package's unit is not "not installed", the simulator names its scenario.
desinstalar=$(naraiz ArvalisServico --desinstalar 2>&1)
[ $? -eq 1 ] || falha "--desinstalar com o pacote instalado deveria sair com 1"
grep -q 'pertence ao pacote arvalis-servico' <<<"$desinstalar" || falha "--desinstalar: $desinstalar"
[ -f "$R/lib/systemd/system/FRMServMonitor.service" ] || falha "--desinstalar removeu a unidade do pacote"
ajuda=$(naraiz arvalis-simulador --help 2>&1)
grep -q '/usr/share/arvalis/simulador-demo.json' <<<"$ajuda" || falha "o simulador não cita o cenário: $ajuda"
[ -f "$R/usr/share/arvalis/simulador-demo.json" ] || falha "cenário de demonstração não instalado"

# 2. systemd runs from here on. Remove, then install again: the mask the removal leaves is lifted, the
#    unit is enabled and started.
mkdir -p "$R/run/systemd/system"
saida=$(naraiz dpkg -r arvalis-servico 2>&1) || falha "remoção: $saida"
mascarada || falha "a remoção não mascarou a unidade"
[ -d "$R/var/lib/arvalis" ] || falha "a remoção apagou /var/lib/arvalis"
: >"$R/var/log/systemctl-falso.log"
saida=$(instalar) || falha "reinstalação: $saida"
mascarada && falha "a reinstalação deixou a unidade mascarada"
habilitada || falha "a reinstalação não habilitou a unidade"
grep -qE 'systemctl --quiet --system (start|restart) FRMServMonitor.service' <(chamadas) ||
  falha "a reinstalação não iniciou a unidade: $(chamadas)"
grep -q 'não foi iniciado' <<<"$saida" && falha "linha de 'não iniciado' com a unidade iniciada: $saida"

# 3. The administrator disables and stops the unit; an upgrade keeps it that way and says how to start it.
rm -f "$R$LINK" "$R/var/lib/systemctl-falso/FRMServMonitor.service.ativa"
: >"$R/var/log/systemctl-falso.log"
saida=$(instalar) || falha "atualização: $saida"
habilitada && falha "a atualização habilitou de novo a unidade que o administrador desabilitou"
grep -qE 'systemctl .*(start|restart) FRMServMonitor' <(chamadas) &&
  falha "a atualização iniciou a unidade desabilitada: $(chamadas)"
grep -q 'systemctl enable --now FRMServMonitor' <<<"$saida" || falha "falta como iniciar a unidade desabilitada: $saida"

# 4. Enabled again by the administrator, running: an upgrade restarts it.
ln -s /lib/systemd/system/FRMServMonitor.service "$R$LINK"
touch "$R/var/lib/systemctl-falso/FRMServMonitor.service.ativa"
: >"$R/var/log/systemctl-falso.log"
saida=$(instalar) || falha "atualização: $saida"
habilitada || falha "a atualização desabilitou a unidade"
grep -q 'systemctl --quiet --system restart FRMServMonitor.service' <(chamadas) ||
  falha "a atualização não reiniciou a unidade: $(chamadas)"

# 5. Operators of an earlier version sit in the group "arvalis": they move to "arvalis-operador".
naraiz sh -c 'adduser --quiet --system --no-create-home maria && adduser --quiet maria arvalis &&
  delgroup --quiet arvalis-operador' >/dev/null 2>&1
saida=$(instalar) || falha "atualização com operadores: $saida"
grupos=$(naraiz id -nG maria)
grep -qw arvalis-operador <<<"$grupos" || falha "maria não passou ao grupo arvalis-operador ($grupos)"
tr ' ' '\n' <<<"$grupos" | grep -qx arvalis && falha "maria ficou no grupo arvalis ($grupos)"
grep -q 'maria passou do grupo arvalis para o grupo arvalis-operador' <<<"$saida" || falha "migração sem aviso: $saida"

# 6. A unit that fails to start: one line says so and where to look.
touch "$R/var/lib/systemctl-falso/falhar"
rm -f "$R/var/lib/systemctl-falso/FRMServMonitor.service.ativa"
saida=$(instalar) || falha "atualização com falha de início: $saida"
grep -q 'journalctl -u FRMServMonitor' <<<"$saida" || falha "falha de início sem aviso: $saida"
rm -f "$R/var/lib/systemctl-falso/falhar"

# 7. Purge: the data, the links and the mask go.
saida=$(naraiz dpkg -P arvalis-servico 2>&1) || falha "purge: $saida"
[ -e "$R/var/lib/arvalis" ] && falha "o purge deixou /var/lib/arvalis"
mascarada && falha "o purge deixou a unidade mascarada"
habilitada && falha "o purge deixou o link da unidade"

[ "$falhas" -eq 0 ] && echo "instalação verificada" || echo "$falhas falha(s)"
exit $((falhas > 0))
