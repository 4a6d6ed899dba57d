#include "UntConfigIni.h"

#include <cstdio>

#include <QDateTime>
#include <QFile>

#include "ArquivoIni.h"
#include "Cp1252.h"
#include "UntConst.h"

namespace {

constexpr const char* kSecaoPadrao = "INICIALIZAR";

}  // namespace

void TConfigIni::SetarCaminhoArquivo(const QString& pstArquivo) {
    m_caminho = pstArquivo;
}

void TConfigIni::SetarNomeArquivoIni(const QString& pstNomeArquivo) {
    m_nomeArquivoIni = pstNomeArquivo;
}

void TConfigIni::SetTipoArquivoLog(qint16 pinTipo) {
    m_tipo = pinTipo;
}

QString TConfigIni::CaminhoLog() const {
    switch (m_tipo.load()) {
        case 1:
            return m_caminho + QLatin1String(UntConst::kArquivoLogServidor);
        case 2:
            return m_caminho + QLatin1String(UntConst::kArquivoLogCliente);
        default:
            return {};
    }
}

void TConfigIni::GravarLog(const QString& pstString) {
    Gravar(pstString, true);
}

void TConfigIni::GravarLogSemDataHora(const QString& pstString) {
    Gravar(pstString, false);
}

void TConfigIni::Gravar(const QString& texto, bool comDataHora) {
    const QString caminho = CaminhoLog();
    const std::unique_lock<std::timed_mutex> vez(m_bloquear, m_limiteEspera);
    if (!vez.owns_lock()) {
        return;  // the writer stayed busy too long: the entry is dropped
    }

    const QString linha =
        comDataHora
            ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) + ' ' + texto
            : texto;
    if (m_ecoStderr) {
        std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
    }
    if (caminho.isEmpty()) {
        return;  // no log kind set: the entry has no file
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw ErroEntradaSaida(
            ("Não foi possível abrir o log " + caminho + ": " + arquivo.errorString()).toStdString());
    }
    const QByteArray bytes = Cp1252::Codificar(linha) + "\r\n";
    if (arquivo.write(bytes) != bytes.size() || !arquivo.flush()) {
        throw ErroEntradaSaida(
            ("Não foi possível gravar o log " + caminho + ": " + arquivo.errorString()).toStdString());
    }
}

QString TConfigIni::LerArquivoConfiguracaoString(const QString& pstChave) const {
    return LerArquivoConfiguracaoString2(QLatin1String(kSecaoPadrao), pstChave);
}

QString TConfigIni::LerArquivoConfiguracaoString2(const QString& pstChave, const QString& pstChave1) const {
    return TArquivoIni(m_nomeArquivoIni).Ler(pstChave, pstChave1);
}

void TConfigIni::GravarArquivoConfiguracaoString(const QString& pstChave, const QString& pstValor) {
    TArquivoIni(m_nomeArquivoIni).Gravar(QLatin1String(kSecaoPadrao), pstChave, pstValor);
}

QStringList TConfigIni::ArquivoReadSections() const {
    return TArquivoIni(m_nomeArquivoIni).Secoes();
}

QStringList TConfigIni::ArquivoReadSection(const QString& pstSessao) const {
    return TArquivoIni(m_nomeArquivoIni).Chaves(pstSessao);
}

void TConfigIni::ApagarSessao(const QString& pstSessao) {
    TArquivoIni(m_nomeArquivoIni).ApagarSecao(pstSessao);
    GravarLog("Apagando Sessao " + pstSessao);
}
