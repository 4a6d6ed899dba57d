#!/usr/bin/python3
"""Stand-in for the systemd manager on a private system bus (DBUS_SYSTEM_BUS_ADDRESS), for the client's
service control tests: LoadUnit, StartUnit, StopUnit and the units' LoadState / ActiveState through
org.freedesktop.DBus.Properties.Get, as systemd answers them. One unit may be installed; every other
name loads as "not-found", as in systemd. Each call is written to the --registro file as one line
"<method> <args>" before it is answered; "PRONTO" goes to stdout once the bus name is held."""

import argparse
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

GERENTE = "org.freedesktop.systemd1.Manager"
UNIDADE = "org.freedesktop.systemd1.Unit"
PROPRIEDADES = "org.freedesktop.DBus.Properties"


def caminho_unidade(nome):
    """systemd's object path of a unit: every character but letters and digits as _xx."""
    return "/org/freedesktop/systemd1/unit/" + "".join(
        c if c.isascii() and c.isalnum() else "_%02x" % ord(c) for c in nome)


REGISTRO = None


def registrar(*partes):
    REGISTRO.write(" ".join(str(p) for p in partes) + "\n")
    REGISTRO.flush()


class Unidade(dbus.service.Object):
    def __init__(self, barramento, nome, carregada, ativa):
        super().__init__(barramento, caminho_unidade(nome))
        self.nome = nome
        self.load_state = "loaded" if carregada else "not-found"
        self.active_state = ativa

    @dbus.service.method(PROPRIEDADES, in_signature="ss", out_signature="v")
    def Get(self, interface, nome):
        registrar("Get", interface, nome)
        if interface != UNIDADE or nome not in ("LoadState", "ActiveState"):
            raise dbus.exceptions.DBusException(
                "Unknown property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return self.load_state if nome == "LoadState" else self.active_state


class Gerente(dbus.service.Object):
    def __init__(self, barramento, opcoes):
        super().__init__(barramento, "/org/freedesktop/systemd1")
        self.barramento = barramento
        self.opcoes = opcoes
        self.unidades = {}
        self.trabalhos = 0
        if opcoes.estado != "ausente":
            self.unidades[opcoes.unidade] = Unidade(barramento, opcoes.unidade, True, opcoes.estado)

    def unidade(self, nome):
        if nome not in self.unidades:
            self.unidades[nome] = Unidade(self.barramento, nome, False, "inactive")
        return self.unidades[nome]

    def trabalho(self):
        self.trabalhos += 1
        return dbus.ObjectPath("/org/freedesktop/systemd1/job/%d" % self.trabalhos)

    def mudar(self, nome, durante, final):
        u = self.unidades.get(nome)
        if u is None or u.load_state != "loaded":
            raise dbus.exceptions.DBusException(
                "Unit %s not found." % nome, name="org.freedesktop.systemd1.NoSuchUnit")
        if u.active_state == final:
            return
        u.active_state = durante

        def concluir():
            u.active_state = final
            return False

        if final != durante:
            GLib.timeout_add(self.opcoes.transicao_ms, concluir)

    @dbus.service.method(GERENTE, in_signature="s", out_signature="o")
    def LoadUnit(self, nome):
        registrar("LoadUnit", nome)
        return dbus.ObjectPath(self.unidade(nome).__dbus_object_path__)

    @dbus.service.method(GERENTE, in_signature="ss", out_signature="o")
    def StartUnit(self, nome, modo):
        registrar("StartUnit", nome, modo)
        self.mudar(nome, "activating", self.opcoes.fim_inicio)
        return self.trabalho()

    @dbus.service.method(GERENTE, in_signature="ss", out_signature="o")
    def StopUnit(self, nome, modo):
        registrar("StopUnit", nome, modo)
        self.mudar(nome, "deactivating", "inactive")
        return self.trabalho()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--unidade", default="FRMServMonitor.service")
    p.add_argument("--estado", choices=["ausente", "inactive", "active"], default="inactive",
                   help="the installed unit's state at start; ausente: not installed")
    p.add_argument("--fim-inicio", choices=["active", "failed", "activating"], default="active",
                   help="where a start ends; activating: it never ends")
    p.add_argument("--transicao-ms", type=int, default=300)
    p.add_argument("--registro", required=True)
    opcoes = p.parse_args()
    global REGISTRO
    REGISTRO = open(opcoes.registro, "a", encoding="utf-8")

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    barramento = dbus.SystemBus()
    nome = dbus.service.BusName("org.freedesktop.systemd1", barramento, do_not_queue=True)
    gerente = Gerente(barramento, opcoes)
    print("PRONTO", flush=True)
    GLib.MainLoop().run()
    del nome, gerente
    return 0


if __name__ == "__main__":
    sys.exit(main())
