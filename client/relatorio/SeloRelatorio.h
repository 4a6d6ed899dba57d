#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include "VariaveisRelatorio.h"

// What a report file carries so that its data can be checked later against the service: which report
// (kind, sensor, period), the fingerprint of its rows (ImpressaoDigital), and who issued it, when and
// with which version. A PDF carries it in its XMP metadata (written uncompressed, so it is read back
// from the file's bytes); a CSV or text file in its last line, "#arvalis-relatorio;chave=valor;...".
// Pure.
//
//   pdf.setDocumentXmpMetadata(SeloRelatorio::Xmp(selo, titulo));
//   const auto lido = SeloRelatorio::Ler(arquivo.readAll());
struct TSeloRelatorio {
    TipoRelatorio tipo = TipoRelatorio::Leituras;
    TipoLeitura leitura = TipoLeitura::Temperatura;
    int sensor = 1;  // the number sent to the service
    QDate de;
    QDate ate;
    QString sha256;
    QDateTime emitido;
    QString usuario;
    QString versao;
};

namespace SeloRelatorio {

// "leituras", "grafico-temperatura", "grafico-umidade", "eventos" (the kinds of arvalis-relatorio).
QString NomeTipo(TipoRelatorio tipo, TipoLeitura leitura);
// false for an unknown name.
bool LerTipo(const QString& nome, TipoRelatorio* tipo, TipoLeitura* leitura);

QString Linha(const TSeloRelatorio& selo);
QByteArray Xmp(const TSeloRelatorio& selo, const QString& titulo);

// The seal of a file's bytes (a PDF's metadata, else the last seal line); nullopt and the reason in
// "erro" when there is none or it is incomplete.
std::optional<TSeloRelatorio> Ler(const QByteArray& arquivo, QString* erro = nullptr);

}  // namespace SeloRelatorio
