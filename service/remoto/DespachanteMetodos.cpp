#include "DespachanteMetodos.h"

#include <functional>

#include <QHash>

#include "CatalogoRemoto.h"
#include "ProtocoloRemoto.h"
#include "RecusaMetodo.h"

namespace {

using Argumentos = QVariantList;
using Chamada = std::function<QJsonValue(TServerMethods&, const Argumentos&)>;

QJsonValue Json(const std::optional<TTabelaRemota>& t) {
    return t ? QJsonValue(t->ParaJson()) : QJsonValue(QJsonValue::Null);
}

QString T(const Argumentos& a, int i) {
    return a.at(i).toString();
}

// Each method of the catalogue bound to the member that serves it.
QHash<QString, Chamada> CriarTabela() {
    using M = TServerMethods;
    QHash<QString, Chamada> c;
    c["GetLerConfiguracaoDecodificar"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.GetLerConfiguracaoDecodificar(T(a, 0)));
    };
    c["GetListaSensor"] = [](M& m, const Argumentos&) { return Json(m.GetListaSensor()); };
    c["GetGridPrincipal"] = [](M& m, const Argumentos&) { return Json(m.GetGridPrincipal()); };
    c["GetListaSms"] = [](M& m, const Argumentos&) { return Json(m.GetListaSms()); };
    c["GetListaEmail"] = [](M& m, const Argumentos&) { return Json(m.GetListaEmail()); };
    c["GetListaProvedorSms"] = [](M& m, const Argumentos&) { return Json(m.GetListaProvedorSms()); };
    c["GetLerConfiguracao"] = [](M& m, const Argumentos&) { return Json(m.GetLerConfiguracao()); };
    c["SetGravarLogEventoPopUp"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetGravarLogEventoPopUp(T(a, 0), T(a, 1)));
    };
    c["SetGravarConfiguracaoCodificar"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetGravarConfiguracaoCodificar(T(a, 0), T(a, 1)));
    };
    c["SetGravarConfiguracao"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetGravarConfiguracao(T(a, 0), T(a, 1)));
    };
    c["SetGravarConfiguracao2"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetGravarConfiguracao2(T(a, 0), T(a, 1), T(a, 2)));
    };
    c["SetGravarConfiguracao3"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetGravarConfiguracao3(T(a, 0), T(a, 1), T(a, 2), a.at(3).toInt()));
    };
    c["SetApagarSessaoSms"] = [](M& m, const Argumentos&) { return QJsonValue(m.SetApagarSessaoSms()); };
    c["SetApagarSessaoEmail"] = [](M& m, const Argumentos&) { return QJsonValue(m.SetApagarSessaoEmail()); };
    c["SetApagarSessaoMensagemEmail"] = [](M& m, const Argumentos&) {
        return QJsonValue(m.SetApagarSessaoMensagemEmail());
    };
    c["SetApagarSessaoMensagemSms"] = [](M& m, const Argumentos&) {
        return QJsonValue(m.SetApagarSessaoMensagemSms());
    };
    c["SetGravarDadosSensor"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetGravarDadosSensor(T(a, 0), T(a, 1), T(a, 2), T(a, 3), T(a, 4), T(a, 5),
                                                 T(a, 6), T(a, 7), T(a, 8), T(a, 9), T(a, 10)));
    };
    c["GetProcurarSensorIp"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.GetProcurarSensorIp(T(a, 0), T(a, 1), T(a, 2), T(a, 3)));
    };
    c["GetStatusDiscador"] = [](M& m, const Argumentos&) { return QJsonValue(m.GetStatusDiscador()); };
    c["GetStatusModuloRemotoS1"] = [](M& m, const Argumentos&) {
        return QJsonValue(m.GetStatusModuloRemotoS1());
    };
    c["GetStatusModuloRemotoS2"] = [](M& m, const Argumentos&) {
        return QJsonValue(m.GetStatusModuloRemotoS2());
    };
    c["GetSaldoSms"] = [](M& m, const Argumentos&) { return QJsonValue(m.GetSaldoSms()); };
    c["SetCtrlLeitura"] = [](M& m, const Argumentos& a) { return QJsonValue(m.SetCtrlLeitura(T(a, 0))); };
    c["SetAtualizarHorario"] = [](M& m, const Argumentos&) { return QJsonValue(m.SetAtualizarHorario()); };
    c["GetLerMensagemEmailPad"] = [](M& m, const Argumentos&) { return Json(m.GetLerMensagemEmailPad()); };
    c["GetLerMensagemSms"] = [](M& m, const Argumentos&) { return Json(m.GetLerMensagemSms()); };
    c["SetTesteEmail"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetTesteEmail(T(a, 0), T(a, 1), T(a, 2), T(a, 3), T(a, 4), T(a, 5), T(a, 6),
                                          T(a, 7), T(a, 8), T(a, 9)));
    };
    c["SetTesteSms"] = [](M& m, const Argumentos& a) {
        return QJsonValue(m.SetTesteSms(T(a, 0), T(a, 1), T(a, 2), T(a, 3), T(a, 4)));
    };
    c["GetRelatorio_Temp_Umid"] = [](M& m, const Argumentos& a) {
        return Json(
            m.GetRelatorio_Temp_Umid(T(a, 0), T(a, 1), T(a, 2), T(a, 3), T(a, 4), T(a, 5), T(a, 6), T(a, 7)));
    };
    return c;
}

const QHash<QString, Chamada>& Tabela() {
    static const QHash<QString, Chamada> tabela = CriarTabela();
    return tabela;
}

// The report's rows are written as JSON text as they come from the database, never held as a table.
bool ResultadoEmTexto(const QString& nome) {
    return nome == QLatin1String("GetRelatorio_Temp_Umid");
}

TRespostaMetodo Erro(int codigo, const QString& mensagem) {
    return {false, {}, codigo, mensagem, {}};
}

}  // namespace

TDespachanteMetodos::TDespachanteMetodos(TVinculoServico& vinculo, TConfigIni& log, TTemposMetodos tempos,
                                         QString conexao)
    : m_vinculo(vinculo), m_log(log), m_tempos(tempos), m_conexao(std::move(conexao)) {}

TDespachanteMetodos::~TDespachanteMetodos() = default;

TRespostaMetodo TDespachanteMetodos::Executar(const QString& metodo, const QJsonValue& params) {
    const QString nome = CatalogoRemoto::NomeSemPrefixo(metodo);
    const TAssinaturaMetodo* assinatura = CatalogoRemoto::Procurar(nome);
    const auto chamada = Tabela().constFind(nome);
    if (!assinatura || chamada == Tabela().constEnd()) {
        return Erro(ProtocoloRemoto::kErroMetodoDesconhecido, "método desconhecido: " + metodo.left(200));
    }
    QString erro;
    const auto argumentos = CatalogoRemoto::ConverterArgumentos(*assinatura, params, &erro);
    if (!argumentos) {
        return Erro(ProtocoloRemoto::kErroArgumentos, erro);
    }
    if (!m_metodos) {
        m_metodos = std::make_unique<TServerMethods>(m_vinculo, m_log, m_tempos, m_conexao);
    }
    if (ResultadoEmTexto(nome)) {
        QStringList texto;
        for (const QVariant& v : *argumentos) {
            texto.append(v.toString());
        }
        try {
            const std::optional<QByteArray> json = m_metodos->GetRelatorio_Temp_UmidJson(texto);
            return {true, QJsonValue::Null, 0, {}, json.value_or(QByteArray("null"))};
        } catch (const TRecusaMetodo& r) {
            return Erro(r.Codigo(), r.Mensagem());
        }
    }
    return {true, (*chamada)(*m_metodos, *argumentos), 0, {}, {}};
}
