#!/usr/bin/env bash
# The demo: the device simulator (four sensors, one drifting out of range, a dialer and a remote module),
# the service in a demo folder with its web page on port 8080, and the client when a display exists.
# Ctrl-C stops everything cleanly.
set -euo pipefail
BUILD=$1
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
source "$RAIZ/scripts/ambiente-firebird.sh"
PASTA=${ARVALIS_PASTA:-$RAIZ/demo}
mkdir -p "$PASTA"
export ARVALIS_PASTA="$PASTA"
PORTA_WEB=${ARVALIS_PORTA_WEB:-8080}

"$BUILD/tools/simulador/arvalis-simulador" --cenario "$RAIZ/tools/simulador/demo.json" \
  >"$PASTA/simulador-porta.txt" 2>"$PASTA/simulador.log" &
SIMULADOR=$!

# The install step makes the databases and the logo when they are missing. On the first run the
# settings come from an old-style settings file that the service imports once (then "Termometro.bkp").
if [ ! -f "$PASTA/config.gdb" ]; then
  {
    printf '[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=1\r\nLOGTEMPTXT=SIM\r\nSERVIDORWWW=SIM\r\nPORTASERVWWW=%s\r\n' "$PORTA_WEB"
    printf 'ACIONARDIS=SIM\r\nTIPOCOMUNICACAODISCADOR=TCP/IP\r\nIPDISCADOR=127.0.0.1\r\n'
    printf 'ACIONARMODULOREMOTO=SIM\r\nIPMODULOREMOTO=127.0.0.1\r\nMODULOREMOTOENTRADA01=Porta da camara\r\nMODULOREMOTOENTRADA02=Botao de panico\r\n'
    printf 'DECIMALSEPARATOR=,\r\nSHORTDATEFORMAT=dd/mm/yyyy\r\n'
    nomes=("Camara fria" "Laboratorio" "Sala de servidores" "Estoque")
    for n in 1 2 3 4; do
      printf '[SENSOR%s]\r\nNOMESENSOR=%s\r\nTEMPERATURAMINIMA=%s\r\nTEMPERATURAMAXIMA=%s\r\n' \
        "$n" "${nomes[$((n-1))]}" "$([ $n = 1 ] && echo 2 || echo 18)" "$([ $n = 1 ] && echo 8 || echo 30)"
      printf 'UMIDADEMINIMA=20\r\nUMIDADEMAXIMA=80\r\nIP=127.0.0.%s\r\nPORTA=8204\r\nSTATUS=S\r\n' "$((n+1))"
    done
  } >"$PASTA/Termometro.ini"
fi
"$BUILD/service/ArvalisServico" --criar-bancos

echo
echo "Pasta da demonstração: $PASTA"
echo "Log do serviço:        $PASTA/LOGSERVER.txt"
echo "Log do simulador:      $PASTA/simulador.log"
echo "Página de status:      http://127.0.0.1:$PORTA_WEB/  (atualizada a cada ciclo)"
echo "Interface remota:      porta 35000 (arvalis-remoto)"
echo "Ctrl-C encerra."
echo

INICIOS=$(grep -c "Iniciado " "$PASTA/LOGSERVER.txt" 2>/dev/null || true)
"$BUILD/service/ArvalisServico" -DEBUG &
SERVICO=$!
PAINEL=""
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "$BUILD/client/ArvalisPainel" ]; then
  # The client ends when it finds no service at start-up: wait until this run's service is up.
  for _ in $(seq 300); do
    [ "$(grep -c "Iniciado " "$PASTA/LOGSERVER.txt" 2>/dev/null || true)" -gt "${INICIOS:-0}" ] && break
    kill -0 "$SERVICO" 2>/dev/null || break
    sleep 0.2
  done
  # The demo service is not run by systemd: the client must not try to start or stop it.
  if [ ! -f "$PASTA/ArvalisPainel.ini" ]; then
    printf '[INICIALIZAR]\r\nIPSERVIDORAPPL=127.0.0.1\r\nDEBUGSERVICO=1\r\n' >"$PASTA/ArvalisPainel.ini"
  fi
  cp -u "$BUILD/client/PT_BR.INI" "$PASTA/PT_BR.INI" 2>/dev/null || true
  "$BUILD/client/ArvalisPainel" &
  PAINEL=$!
fi
encerrar() {
  [ -n "$PAINEL" ] && kill -TERM "$PAINEL" 2>/dev/null || true
  kill -TERM "$SERVICO" 2>/dev/null || true
  wait "$SERVICO" 2>/dev/null || true
  kill -TERM "$SIMULADOR" 2>/dev/null || true
  wait "$SIMULADOR" 2>/dev/null || true
  exit 0
}
trap encerrar INT TERM
wait "$SERVICO"
kill -TERM "$SIMULADOR" 2>/dev/null || true
