#!/usr/bin/python3
"""SMTP server for the e-mail tests: aiosmtpd on 127.0.0.1, on a port the system picks.

--porta binds a given port (a server that comes back where it was); --recusar answers 550 to RCPT for
that recipient. Prints "PORTA <n>" once it listens, then appends one JSON object per line to the file given by
--registro for every connection ("conexao": TLS or not, client certificate name), every command
("comando": the verb and its argument; for AUTH only the mechanism) and every message accepted
("mensagem": envelope sender, recipients and the message bytes in Base64).
"""
import argparse
import asyncio
import base64
import functools
import itertools
import json
import socket
import ssl

from aiosmtpd.smtp import SMTP, AuthResult

COMANDOS = ('HELO', 'EHLO', 'STARTTLS', 'AUTH', 'MAIL', 'RCPT', 'DATA', 'QUIT', 'RSET', 'NOOP', 'VRFY')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--modo', choices=['plain', 'starttls', 'tls'], default='plain')
    ap.add_argument('--cert')
    ap.add_argument('--chave')
    ap.add_argument('--ca-cliente')
    ap.add_argument('--usuario')
    ap.add_argument('--senha')
    ap.add_argument('--registro', required=True)
    ap.add_argument('--porta', type=int, default=0)
    ap.add_argument('--recusar', action='append', default=[], help='recipient answered 550 at RCPT')
    a = ap.parse_args()

    registro = open(a.registro, 'a', buffering=1, encoding='utf-8')

    def registrar(**evento):
        registro.write(json.dumps(evento) + '\n')
        registro.flush()

    contexto = None
    if a.cert:
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.cert, a.chave)
        if a.ca_cliente:
            contexto.load_verify_locations(a.ca_cliente)
            contexto.verify_mode = ssl.CERT_OPTIONAL
    numeros = itertools.count(1)

    class Gravador(SMTP):
        def connection_made(self, transport):
            if hasattr(self, 'id_conexao'):  # STARTTLS hands the same session a TLS transport
                super().connection_made(transport)
                return
            self.id_conexao = next(numeros)
            cert = transport.get_extra_info('peercert')
            nome = dict(x[0] for x in cert['subject']).get('commonName') if cert else None
            registrar(ev='conexao', id=self.id_conexao,
                      tls=transport.get_extra_info('sslcontext') is not None, certcliente=nome)
            super().connection_made(transport)

    def envolver(nome):
        original = getattr(SMTP, 'smtp_' + nome)

        @functools.wraps(original)
        async def comando(self, arg):
            valor = (arg.split()[0] if arg else '') if nome == 'AUTH' else arg
            registrar(ev='comando', id=self.id_conexao, cmd=nome, arg=valor)
            return await original(self, arg)
        setattr(Gravador, 'smtp_' + nome, comando)

    for nome in COMANDOS:
        envolver(nome)

    class Manipulador:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in a.recusar:
                return '550 5.1.1 Mailbox unavailable'
            envelope.rcpt_tos.append(address)
            return '250 OK'

        async def handle_DATA(self, server, session, envelope):
            registrar(ev='mensagem', id=server.id_conexao, de=envelope.mail_from, para=envelope.rcpt_tos,
                      dados=base64.b64encode(envelope.content).decode())
            return '250 OK'

    def autenticar(server, session, envelope, mecanismo, dados):
        ok = dados.login.decode() == a.usuario and dados.password.decode() == a.senha
        return AuthResult(success=ok, handled=False)  # let the server answer 535 itself

    def fabrica():
        opcoes = dict(hostname='teste.arvalis', auth_require_tls=(a.modo == 'starttls'))
        if a.usuario is not None:
            opcoes['authenticator'] = autenticar
        if a.modo == 'starttls':
            opcoes['tls_context'] = contexto
        return Gravador(Manipulador(), **opcoes)

    async def rodar():
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(('127.0.0.1', a.porta))
        s.listen(16)
        servidor = await asyncio.get_running_loop().create_server(
            fabrica, sock=s, ssl=contexto if a.modo == 'tls' else None)
        print('PORTA', s.getsockname()[1], flush=True)
        await servidor.serve_forever()

    asyncio.run(rodar())


if __name__ == '__main__':
    main()
