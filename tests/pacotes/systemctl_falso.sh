#!/bin/sh
# Stands in for systemctl inside the throwaway root of test_instalacao.sh, where no systemd runs.
# What works on unit files alone (preset, enable, disable, --root=...) goes to the real systemctl,
# kept beside this one as systemctl.real; the manager's side is played from a small state: every call
# is written to /var/log/systemctl-falso.log, a unit is active after start or restart and inactive
# after stop, and is-enabled looks at the unit's link in multi-user.target.wants.
REGISTRO=/var/log/systemctl-falso.log
ESTADO=/var/lib/systemctl-falso
echo "systemctl $*" >>"$REGISTRO"

for argumento in "$@"; do
    case "$argumento" in
        --root=*) exec /usr/bin/systemctl.real "$@" ;;
    esac
done

verbo=
unidade=
for argumento in "$@"; do
    case "$argumento" in
        -*) ;;
        *)
            if [ -z "$verbo" ]; then
                verbo=$argumento
            elif [ -z "$unidade" ]; then
                unidade=$argumento
            fi
            ;;
    esac
done

mkdir -p "$ESTADO"
case "$verbo" in
    start | restart)
        # A marker file makes every start fail, as a unit whose program exits at once.
        if [ -e "$ESTADO/falhar" ]; then
            echo "Job for $unidade failed." >&2
            exit 1
        fi
        touch "$ESTADO/$unidade.ativa"
        ;;
    stop) rm -f "$ESTADO/$unidade.ativa" ;;
    is-active) [ -e "$ESTADO/$unidade.ativa" ] ;;
    is-enabled)
        if [ -L "/etc/systemd/system/multi-user.target.wants/$unidade" ]; then
            echo enabled
        else
            echo disabled
            exit 1
        fi
        ;;
    daemon-reload) ;;
    preset | enable | disable | mask | unmask) exec /usr/bin/systemctl.real "$@" ;;
    *) ;;
esac
