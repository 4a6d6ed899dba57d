/*
 * Builds the dialer's request frames and trace prefix from fixed texts. MontarPedido joins one
 * command byte with the digit text, and the reply constants are compared whole by the device-link
 * module.
 */
#include "ProtocoloDiscador.h"

const QString TProtocoloDiscador::kDigitosAcionar = QStringLiteral("1110");
const QString TProtocoloDiscador::kDigitosVerificar = QStringLiteral("3330");
const QByteArray TProtocoloDiscador::kRespostaAcionar = QByteArrayLiteral("P2220");
const QByteArray TProtocoloDiscador::kRespostaVerificar = QByteArrayLiteral("P4440");
const QString TProtocoloDiscador::kTextoLocalizadoRepouso = QStringLiteral("Localizado - Em repouso.");
const QString TProtocoloDiscador::kTextoNaoLocalizado = QStringLiteral("Não localizado.");
const QString TProtocoloDiscador::kTextoLocalizadoDiscando = QStringLiteral("Localizado - Discando....");
const QString TProtocoloDiscador::kTextoNaoLocalizadoAcionando =
    QStringLiteral("Não localizado - Tentando acionar...");
const QString TProtocoloDiscador::kTraceErroConexao = QStringLiteral("Erro de conexao (timeout conexão)");
const QString TProtocoloDiscador::kTraceErroLeitura = QStringLiteral("Erro de leitura (timeout leitura)");

QByteArray TProtocoloDiscador::MontarPedido(QChar letra, const QString& digitos) {
    // A letter at U+0080 or above becomes '?', so the request is one byte followed by the digits.
    // Example: 'A' with "1110" gives "A1110".
    const char c = letra.unicode() < 0x80 ? static_cast<char>(letra.unicode()) : '?';
    return QByteArray(1, c) + digitos.toLatin1();
}

QString TProtocoloDiscador::PrefixoTrace(const QString& ip) {
    return QStringLiteral("Discador 99 - Ip ") + ip + QStringLiteral(" - ");
}
