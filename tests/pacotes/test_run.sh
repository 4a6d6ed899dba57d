#!/usr/bin/env bash
# What ./run asks of CMake: -Werror follows CI only when CI is set (a build folder keeps what it has
# otherwise, so "./run pacotes" after a CI build changes no flag and rebuilds nothing), and the packages
# build only the packaged programs. cmake, cpack and dpkg-query are stand-ins that record their calls.
set -uo pipefail
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }

mkdir -p "$TMP/bin" "$TMP/build"
cat >"$TMP/bin/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >>"$REGISTRO"
EOF
cat >"$TMP/bin/cpack" <<'EOF'
#!/bin/sh
echo "cpack $*" >>"$REGISTRO"
while [ $# -gt 0 ]; do
  [ "$1" = -B ] && mkdir -p "$2" && touch "$2/arvalis-servico_1_amd64.deb"
  shift
done
EOF
cat >"$TMP/bin/dpkg-query" <<'EOF'
#!/bin/sh
printf 'install ok installed'
EOF
chmod +x "$TMP/bin/"*

# $1: the value of CI ("-" for unset); the rest: the ./run command.
rodar() {
  local ci=$1
  shift
  : >"$TMP/registro"
  if [ "$ci" = - ]; then
    env -u CI PATH="$TMP/bin:$PATH" REGISTRO="$TMP/registro" ARVALIS_BUILD="$TMP/build" "$RAIZ/run" "$@" \
      >"$TMP/saida" 2>&1
  else
    env CI="$ci" PATH="$TMP/bin:$PATH" REGISTRO="$TMP/registro" ARVALIS_BUILD="$TMP/build" "$RAIZ/run" "$@" \
      >"$TMP/saida" 2>&1
  fi || falha "./run $* (CI=$ci) falhou: $(cat "$TMP/saida")"
  configurar=$(grep '^cmake -S' "$TMP/registro")
  compilar=$(grep '^cmake --build' "$TMP/registro")
}

for caso in "true:-DARVALIS_WERROR=ON" "1:-DARVALIS_WERROR=ON" "false:-DARVALIS_WERROR=OFF" "0:-DARVALIS_WERROR=OFF"; do
  rodar "${caso%%:*}" build
  grep -q -- "${caso#*:}" <<<"$configurar" || falha "CI=${caso%%:*}: esperado ${caso#*:} em: $configurar"
done
rodar - build
grep -q -- '-DARVALIS_WERROR' <<<"$configurar" && falha "sem CI o valor da pasta de compilação foi trocado: $configurar"
grep -q -- '--target' <<<"$compilar" && falha "./run build não compila tudo: $compilar"

rodar - pacotes
grep -q -- '-DARVALIS_WERROR' <<<"$configurar" && falha "./run pacotes trocou -Werror: $configurar"
for alvo in ArvalisServico ArvalisPainel arvalis-relatorio arvalis-remoto arvalis-simulador; do
  grep -qw -- "$alvo" <<<"$compilar" || falha "./run pacotes não compila $alvo: $compilar"
done
grep -q -- '--target' <<<"$compilar" || falha "./run pacotes compila a árvore inteira: $compilar"
grep -q '^cpack -G DEB' "$TMP/registro" || falha "./run pacotes não chama o cpack: $(cat "$TMP/registro")"
grep -q 'arvalis-servico_1_amd64.deb' "$TMP/saida" || falha "./run pacotes não lista os pacotes: $(cat "$TMP/saida")"

[ "$falhas" -eq 0 ] && echo "./run verificado" || echo "$falhas falha(s)"
exit $((falhas > 0))
