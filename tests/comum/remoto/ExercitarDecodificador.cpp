/*
 * Feeds bytes through the line reader in two halves. Each complete line is decoded as an RPC
 * frame, and every frame that decodes goes through the table decoder, the argument conversion of
 * each catalogue method and the Base64 decoding of the handshake fields. All of their results are
 * ignored, so what counts is that none of them fails badly. It returns how many lines decoded as
 * messages.
 */
#include "ExercitarDecodificador.h"

#include <QJsonObject>

#include "AcordoChave.h"
#include "CatalogoRemoto.h"
#include "LeitorLinhas.h"
#include "QuadroRpc.h"
#include "TabelaRemota.h"

namespace {

// Every decoder runs on every message, whatever its type or method, so each one sees the same
// input.
void ExercitarMensagem(const TMensagemRpc& m) {
    TTabelaRemota::DeJson(m.resultado);
    TTabelaRemota::DeJson(m.params);
    QString erro;
    for (const TAssinaturaMetodo& a : CatalogoRemoto::Metodos()) {
        CatalogoRemoto::ConverterArgumentos(a, m.params, &erro);
    }
    const QJsonObject o = m.params.toObject();
    AcordoChave::DecodificarBase64(o.value(QLatin1String("desafio")), AcordoChave::kTamanhoDesafio);
    AcordoChave::DecodificarBase64(m.resultado.toObject().value(QLatin1String("prova")), 32);
}

}  // namespace

int ExercitarDecodificador(const QByteArray& dados) {
    // Allows at most 1 << 20 = 1048576 bytes per line; a longer line ends the loop through
    // LongaDemais.
    TLeitorLinhas leitor(1 << 20);
    // Fed in two pieces so a split inside a frame is exercised too.
    leitor.Acrescentar(dados.left(dados.size() / 2));
    int mensagens = 0;
    QByteArray linha;
    // resto stays true until the second half is appended; after that, the first state that is not
    // Linha ends the loop.
    for (bool resto = true;;) {
        const TLeitorLinhas::Estado e = leitor.Proxima(&linha);
        if (e == TLeitorLinhas::Estado::Linha) {
            const TDecodificacaoRpc d = QuadroRpc::Decodificar(linha);
            if (d.ok) {
                ++mensagens;
                ExercitarMensagem(d.mensagem);
            }
            continue;
        }
        if (e == TLeitorLinhas::Estado::LongaDemais || !resto) {
            break;
        }
        // The added '\n' closes a last unterminated line so it is still decoded. For a 5-byte
        // input, left(2) went in first and mid(2) supplies the other 3.
        leitor.Acrescentar(dados.mid(dados.size() / 2) + '\n');
        resto = false;
    }
    return mensagens;
}
