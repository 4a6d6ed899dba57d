#include "AtualizacaoGrade.h"

#include "GradeRemota.h"
#include "IntervaloAmbiente.h"
#include "ModeloGrade.h"
#include "SessaoServico.h"

TAtualizacaoGrade::TAtualizacaoGrade(TSessaoServico& sessao, TModeloGrade& modelo, QObject* pai)
    : QObject(pai), m_sessao(sessao), m_modelo(modelo) {
    m_timer.setObjectName(QStringLiteral("STLerSensores"));
    m_timer.setInterval(IntervaloAmbiente("ARVALIS_PAINEL_GRADE_MS", 1000));
    m_passo.setObjectName(QStringLiteral("STLPassoGrade"));
    m_passo.setInterval(IntervaloAmbiente("ARVALIS_PAINEL_PASSO_MS", 250));
    m_passo.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TAtualizacaoGrade::Tick);
    connect(&m_passo, &QTimer::timeout, this, &TAtualizacaoGrade::Passo);
}

void TAtualizacaoGrade::Iniciar() {
    if (!Ocupada()) {
        m_timer.start();
    }
}

void TAtualizacaoGrade::Parar() {
    m_timer.stop();
    m_passo.stop();
    m_andando.clear();
    m_buscando = false;
    ++m_geracao;
}

void TAtualizacaoGrade::DefinirLinhas(const QList<TLinhaGrade>& linhas) {
    m_linhas = linhas;
    m_silencio.Observar(linhas, QDateTime::currentDateTime());
}

void TAtualizacaoGrade::Tick() {
    if (Ocupada()) {
        return;
    }
    m_timer.stop();
    if (!m_sessao.Conectado()) {
        emit Ciclo();
        return;
    }
    m_buscando = true;
    const int geracao = m_geracao;
    m_sessao.Chamar([](TServerMethodsClient& p) { return p.GetGridPrincipal(); })
        .then(this, [this, geracao](QFuture<TServerMethodsClient::Tabela> f) {
            if (geracao != m_geracao) {
                return;  // stopped meanwhile (a dialog opened, the program is leaving)
            }
            m_buscando = false;
            std::optional<TTabelaRemota> tabela;
            try {
                tabela = f.result();
            } catch (const std::exception& e) {
                m_sessao.RegistrarFalha(e);  // the connection is closed already
                emit Ciclo();
                return;
            }
            if (!tabela || tabela->QuantidadeLinhas() == 0) {
                // The service could not give its grid (busy for 10 s, stopping): said once, and tried
                // again at the next tick, so one bad answer never stops the refresh for good.
                m_linhas.clear();
                if (!m_vazia) {
                    m_vazia = true;
                    emit Vazia();
                }
                if (m_sessao.Conectado() && geracao == m_geracao) {
                    m_timer.start();
                }
                emit Ciclo();
                return;
            }
            m_vazia = false;
            DefinirLinhas(GradeRemota::Linhas(*tabela));
            emit Carregada();
            m_andando = m_linhas;
            m_indice = 0;
            Passo();
        });
}

void TAtualizacaoGrade::Passo() {
    if (m_indice >= m_andando.size()) {
        Fim(true);
        return;
    }
    const TLinhaGrade& l = m_andando.at(m_indice++);
    if (!m_modelo.AtualizarLinha(l, m_silencio)) {
        Fim(false);  // a value that is no number ends this refresh silently; the next tick tries again
        return;
    }
    const int r = l.Termometro.toInt() - 1;
    if (r >= 0 && r < m_modelo.rowCount()) {
        emit LinhaAtual(r);
    }
    m_passo.start();  // the next row one step later; the window stays live meanwhile
}

void TAtualizacaoGrade::Fim(bool completa) {
    const QList<TLinhaGrade> linhas = m_andando;
    m_andando.clear();
    ++m_refrescos;
    if (m_sessao.Conectado()) {
        m_timer.start();
    }
    emit Preenchida(linhas, completa);
    emit Ciclo();
}
