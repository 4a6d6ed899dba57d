#!/usr/bin/env bash
# The demo: a service in a demo folder, stopped cleanly with Ctrl-C.
set -euo pipefail
BUILD=$1
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
source "$RAIZ/scripts/ambiente-firebird.sh"
PASTA=${ARVALIS_PASTA:-$RAIZ/demo}
mkdir -p "$PASTA"
export ARVALIS_PASTA="$PASTA"

echo "Pasta da demonstração: $PASTA"
echo "Log do serviço:        $PASTA/LOGSERVER.txt"
# The install step: the two databases, made only when they are missing.
"$BUILD/service/ArvalisServico" --criar-bancos
"$BUILD/service/ArvalisServico" -DEBUG &
SERVICO=$!
trap 'kill -TERM $SERVICO 2>/dev/null; wait $SERVICO; exit 0' INT TERM
wait $SERVICO
