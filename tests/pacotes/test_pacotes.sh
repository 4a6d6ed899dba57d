#!/usr/bin/env bash
# Builds the three packages from the build folder $1 and checks what an administrator gets from them.
set -uo pipefail
BUILD=$1
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }
tem() { grep -qE -- "$2" <<<"$1" || falha "$3"; }

(cd "$BUILD" && cpack -G DEB -B "$TMP/pacotes" >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log"; exit 1; }
deb() { ls "$TMP"/pacotes/"$1"_*.deb 2>/dev/null | head -1; }
for p in arvalis-servico arvalis-painel arvalis-ferramentas; do
  [ -n "$(deb $p)" ] || { falha "pacote $p não gerado"; cat "$TMP/cpack.log"; exit 1; }
done

# arvalis-servico: program, unit, polkit rule, scripts; dependencies computed plus the run-time plugins.
S=$(deb arvalis-servico)
info=$(dpkg-deb -I "$S")
conteudo=$(dpkg-deb -c "$S")
tem "$info" 'Depends:.*libqt6core6' "dependências do serviço não calculadas (libqt6core6)"
tem "$info" 'Depends:.*libfbclient2' "dependências do serviço não calculadas (libfbclient2)"
tem "$info" 'Depends:.*libssl3' "dependências do serviço não calculadas (libssl3)"
tem "$info" 'Depends:.*firebird3.0-server-core' "falta o motor Firebird embutido"
tem "$info" 'Depends:.*libqt6sql6-ibase' "falta o driver QIBASE"
tem "$info" 'Depends:.*adduser' "falta adduser"
for arquivo in ./usr/sbin/ArvalisServico ./lib/systemd/system/FRMServMonitor.service \
               ./usr/share/polkit-1/rules.d/50-arvalis.rules ./usr/share/arvalis/porta-web-baixa.conf \
               ./usr/share/doc/arvalis-servico/copyright ./usr/share/arvalis/prometheus/arvalis-regras.yml \
               ./usr/share/arvalis/prometheus/arvalis-grafana.json ./usr/share/arvalis/prometheus/prometheus-exemplo.yml; do
  tem "$conteudo" " $arquivo\$" "arvalis-servico sem $arquivo"
done
grep -q ' ./var/' <<<"$conteudo" && falha "arvalis-servico não deve trazer dados em /var (o postinst os cria)"
mkdir -p "$TMP/servico/DEBIAN"
dpkg-deb -x "$S" "$TMP/servico"
dpkg-deb -e "$S" "$TMP/servico/DEBIAN"
for script in postinst prerm postrm; do
  [ -x "$TMP/servico/DEBIAN/$script" ] || falha "$script ausente ou não executável"
  sh -n "$TMP/servico/DEBIAN/$script" || falha "$script com erro de sintaxe"
done
tem "$(cat "$TMP/servico/DEBIAN/postinst")" 'ArvalisServico --criar-bancos' "postinst não cria os bancos"
tem "$(cat "$TMP/servico/DEBIAN/postinst")" '/run/systemd/system' "postinst inicia a unidade sem systemd"
tem "$(cat "$TMP/servico/DEBIAN/postrm")" 'purge' "postrm não trata purge"
unidade=$(cat "$TMP/servico/lib/systemd/system/FRMServMonitor.service")
for linha in '^Type=notify$' '^ExecStart=/usr/sbin/ArvalisServico$' '^User=arvalis$' \
             '^Environment=ARVALIS_PASTA=/var/lib/arvalis$' '^ReadWritePaths=/var/lib/arvalis$' \
             '^WatchdogSec=[0-9]+' '^Restart=on-failure$' '^ProtectSystem=strict$'; do
  tem "$unidade" "$linha" "unidade sem $linha"
done
grep -q '@ARVALIS_' <<<"$unidade" && falha "marcador não substituído na unidade"
if command -v systemd-analyze >/dev/null; then
  # verify loads the host's units: the unit is checked in a copy whose program is the extracted one.
  mkdir -p "$TMP/verificar"
  sed "s|^ExecStart=/usr/sbin/ArvalisServico|ExecStart=$TMP/servico/usr/sbin/ArvalisServico|" \
      "$TMP/servico/lib/systemd/system/FRMServMonitor.service" >"$TMP/verificar/FRMServMonitor.service"
  saida=$(systemd-analyze verify --man=no "$TMP/verificar/FRMServMonitor.service" 2>&1)
  [ $? -eq 0 ] && ! grep -q 'FRMServMonitor.service:' <<<"$saida" || falha "systemd-analyze verify: $saida"
  exposicao=$(systemd-analyze security --offline=true --root="$TMP/servico" FRMServMonitor.service 2>&1 |
              sed -n 's/.*Overall exposure level for FRMServMonitor.service: \([0-9.]*\).*/\1/p')
  echo "exposição (systemd-analyze security): ${exposicao:-?}"
  [ -n "$exposicao" ] && awk -v e="$exposicao" 'BEGIN { exit !(e <= 2.0) }' || falha "exposição acima de 2.0: $exposicao"
fi
regra=$(cat "$TMP/servico/usr/share/polkit-1/rules.d/50-arvalis.rules")
tem "$regra" 'isInGroup\("arvalis-operador"\)' "regra polkit sem o grupo dos operadores"
grep -q 'isInGroup("arvalis")' <<<"$regra" && falha "a regra polkit ainda dá o serviço ao grupo dono dos dados"
tem "$regra" '"FRMServMonitor.service"' "regra polkit sem a unidade"

# arvalis-painel: programs, desktop entry, icon, language file and report layouts in /usr/share/arvalis.
P=$(deb arvalis-painel)
tem "$(dpkg-deb -I "$P")" 'Depends:.*libqt6widgets6' "dependências do painel não calculadas"
conteudo=$(dpkg-deb -c "$P")
for arquivo in ./usr/bin/ArvalisPainel ./usr/bin/arvalis-relatorio ./usr/share/applications/arvalis-painel.desktop \
               ./usr/share/icons/hicolor/scalable/apps/arvalis-painel.svg ./usr/share/arvalis/PT_BR.INI \
               ./usr/share/arvalis/RelTemperaturaUmidade.xml ./usr/share/arvalis/GraficoTemperatura.xml \
               ./usr/share/arvalis/GraficoUmidade.xml ./usr/share/arvalis/RelEvento.xml; do
  tem "$conteudo" " $arquivo\$" "arvalis-painel sem $arquivo"
done
if command -v desktop-file-validate >/dev/null; then
  dpkg-deb -x "$P" "$TMP/painel"
  desktop-file-validate "$TMP/painel/usr/share/applications/arvalis-painel.desktop" || falha "entrada de menu inválida"
fi

# arvalis-ferramentas
conteudo=$(dpkg-deb -c "$(deb arvalis-ferramentas)")
for arquivo in ./usr/bin/arvalis-remoto ./usr/bin/arvalis-simulador ./usr/share/arvalis/simulador-demo.json; do
  tem "$conteudo" " $arquivo\$" "arvalis-ferramentas sem $arquivo"
done

# Debian's hardening in every program: position independent, full RELRO with immediate binding, stack
# protector and _FORTIFY_SOURCE (the service listens on TLS and HTTP).
mkdir -p "$TMP/todos"
for p in arvalis-servico arvalis-painel arvalis-ferramentas; do
  dpkg-deb -x "$(deb $p)" "$TMP/todos"
done
for programa in "$TMP"/todos/usr/sbin/* "$TMP"/todos/usr/bin/*; do
  nome=$(basename "$programa")
  cabecalho=$(readelf -hlW "$programa")
  dinamica=$(readelf -dW "$programa")
  simbolos=$(readelf --dyn-syms -W "$programa")
  tem "$cabecalho" 'Type: +DYN' "$nome sem PIE"
  tem "$cabecalho" 'GNU_RELRO' "$nome sem RELRO"
  tem "$dinamica" 'BIND_NOW|FLAGS_1.* NOW' "$nome sem -z now"
  tem "$simbolos" '__stack_chk_fail' "$nome sem proteção de pilha"
  tem "$simbolos" '__[a-z_]+_chk' "$nome sem _FORTIFY_SOURCE"
done

if command -v lintian >/dev/null; then
  for p in arvalis-servico arvalis-painel arvalis-ferramentas; do
    relatorio=$(lintian -I --allow-root "$(deb $p)" 2>&1)
    echo "$relatorio" | sed "s/^/lintian $p: /"
    grep -q '^E: ' <<<"$relatorio" && falha "lintian mostra erros em $p"
    grep -q 'hardening-' <<<"$relatorio" && falha "lintian aponta falta de endurecimento em $p"
  done
else
  echo "lintian não instalado: verificação pulada"
fi

[ "$falhas" -eq 0 ] && echo "pacotes verificados" || echo "$falhas falha(s)"
exit $((falhas > 0))
