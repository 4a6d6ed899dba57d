#pragma once

#include <QStringList>

#include "DispositivoSimulado.h"

// The GSM dialer on port 8205: takes five-byte commands; a letter + "1110" is answered "P2220", a letter +
// "3330" "P4440", anything else gets no answer. A fixed answer, when set, replaces both. Records every
// command it receives.
class TDiscadorSimulado : public TDispositivoSimulado {
    Q_OBJECT
  public:
    TDiscadorSimulado(const QHostAddress& endereco, quint16 porta, QObject* parent);

    // Empty: the protocol's answers.
    void DefinirResposta(const QByteArray& resposta) { m_resposta = resposta; }
    QList<QByteArray> Comandos() const { return m_comandos; }
    void ZerarRegistros() override;

  protected:
    QByteArray Processar(QByteArray& entrada) override;

  private:
    static constexpr qsizetype kTamanhoComando = 5;

    QByteArray m_resposta;
    QList<QByteArray> m_comandos;
};
