/*
 * Runs the store operations of table SENSOR over one connection. Methods that touch the database
 * or the kept state hold m_mutex for their whole run, and the overloads without a trail hand off
 * before locking, since a std::mutex cannot be locked twice by one thread. Column names from
 * callers are checked against the catalogue, which is re-read on each call (ColunasTabela::Ler),
 * before any statement is built. The insert statement is built once and binds every column. For
 * audited writes, each row's trail text is computed before the write, and the statement is handed
 * to the trail so both run together.
 */
#include "TabelaSensores.h"

#include <algorithm>
#include <stdexcept>

#include <QSqlRecord>

#include "CamposTrilha.h"
#include "ColunasSensor.h"
#include "ConexaoBanco.h"
#include "NumeroDecimal.h"
#include "Transacao.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"
#include "UntConfigIni.h"

namespace {

// "INSERT INTO SENSOR (SENSOR, NOMESENSOR, ...)\nVALUES(:SENSOR, :NOMESENSOR, ...)" over every column.
QString Insercao() {
    // Joins the same list twice, once as names and once as placeholders, so each column binds to a
    // parameter of its own name; for example, SENSOR and NOMESENSOR give "(SENSOR,
    // NOMESENSOR)\nVALUES(:SENSOR, :NOMESENSOR)".
    const QStringList& c = ColunasSensor::Nomes();
    return "INSERT INTO SENSOR (" + c.join(QStringLiteral(", ")) +
           ")\nVALUES(:" + c.join(QStringLiteral(", :")) + ")";
}

// A name must exist in the live catalogue and also be an insert column. The returned entry's Nome,
// not the caller's text, is what later keys the values.
const TColunaTabela& ColunaDaInsercao(const QList<TColunaTabela>& colunas, const QString& nome) {
    const TColunaTabela* coluna = ColunasTabela::Procurar(colunas, nome);
    if (!coluna || !TTabelaSensores::ColunasInsercao().contains(coluna->Nome)) {
        throw std::invalid_argument(
            QStringLiteral("%1 não é uma coluna da inclusão de sensores").arg(nome).toStdString());
    }
    return *coluna;
}

// A limit of a row: the separator normalised first; an empty text is 0.
double Limite(const QString& texto) {
    // Blank or whitespace-only text loads as 0 instead of raising; only non-blank text that
    // LerNormalizado rejects is an error.
    if (texto.trimmed().isEmpty()) {
        return 0;
    }
    const std::optional<double> valor = NumeroDecimal::LerNormalizado(texto);
    if (!valor) {
        throw std::invalid_argument(("'" + texto + "' não é um limite válido").toStdString());
    }
    return *valor;
}

}  // namespace

TTabelaSensores::TTabelaSensores(TConexaoBanco& banco, TConfigIni& log) : m_banco(banco), m_log(log) {}

const QStringList& TTabelaSensores::ColunasInsercao() {
    return ColunasSensor::Nomes();
}

// For a number that has no row, nothing is deleted. This clearing does not touch m_apagados, so
// the audited insert will not see what it removed.
void TTabelaSensores::ApagarSessaoSensorDB(int sensor) {
    std::scoped_lock trava(m_mutex);
    if (sensor == -1) {
        m_banco.Executar("DELETE FROM SENSOR ");
    } else {
        m_banco.Executar("DELETE FROM SENSOR where Sensor = :cdSensor", {{"cdSensor", sensor}});
    }
}

// The converted value replaces any earlier value for the same column and stays until it is
// overwritten, so each later InsereSensor() reuses it.
void TTabelaSensores::SetarParametroSensor(const QString& coluna, const QString& valor) {
    std::scoped_lock trava(m_mutex);
    const auto colunas = ColunasTabela::Ler(m_banco, "SENSOR");
    const TColunaTabela& c = ColunaDaInsercao(colunas, coluna);
    m_parametrosInsercao.insert(c.Nome, ColunasTabela::ValorParaGravar(c, valor));
}

void TTabelaSensores::InsereSensor() {
    std::scoped_lock trava(m_mutex);
    // Columns never given a value are missing from the hash, so ParametrosInsercao binds them as
    // an empty QVariant.
    Inserir(m_parametrosInsercao, ColunasTabela::Ler(m_banco, "SENSOR"));
}

void TTabelaSensores::InsereSensor(const QList<QPair<QString, QVariant>>& campos) {
    std::scoped_lock trava(m_mutex);
    const auto colunas = ColunasTabela::Ler(m_banco, "SENSOR");
    Inserir(ValoresInsercao(campos, colunas), colunas);
}

// Only QString values go through the per-column conversion. A name given twice keeps its last
// value, because insert replaces. An unknown name raises before anything is written.
QHash<QString, QVariant> TTabelaSensores::ValoresInsercao(const QList<QPair<QString, QVariant>>& campos,
                                                          const QList<TColunaTabela>& colunas) {
    QHash<QString, QVariant> valores;
    for (const auto& [nome, valor] : campos) {
        const TColunaTabela& c = ColunaDaInsercao(colunas, nome);
        valores.insert(c.Nome, valor.typeId() == QMetaType::QString
                                   ? ColunasTabela::ValorParaGravar(c, valor.toString())
                                   : valor);
    }
    return valores;
}

TParametrosSql TTabelaSensores::ParametrosInsercao(const QHash<QString, QVariant>& valores,
                                                   const QList<TColunaTabela>& colunas) {
    TParametrosSql parametros;
    // Parameters follow the insert statement's column order. If the live table lacks one of those
    // columns, the method raises with that column's name.
    for (const QString& nome : ColunasInsercao()) {
        if (!ColunasTabela::Procurar(colunas, nome)) {
            throw std::invalid_argument(
                QStringLiteral("a tabela SENSOR não tem a coluna %1").arg(nome).toStdString());
        }
        parametros.append({nome, valores.value(nome)});
    }
    return parametros;
}

void TTabelaSensores::Inserir(const QHash<QString, QVariant>& valores, const QList<TColunaTabela>& colunas) {
    // Function-local static: the statement text is built on the first call and reused after that.
    static const QString insercao = Insercao();
    m_banco.Executar(insercao, ParametrosInsercao(valores, colunas));
}

// For each insert column in order, null gives empty text and Double or Float gives two decimals
// (25.5 gives "25.50"). Other values lose their trailing blanks, so a row read back and the same
// values given to an insert produce equal texts.
QString TTabelaSensores::TextoTrilha(const QHash<QString, QVariant>& valores) {
    CamposTrilha::TCampos campos;
    for (const QString& nome : ColunasInsercao()) {
        const QVariant v = valores.value(nome);
        QString texto;
        if (v.isNull()) {
            texto = QString();
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            texto = QString::number(v.toDouble(), 'f', 2);
        } else {
            texto = v.toString();
            while (texto.endsWith(u' ')) {
                texto.chop(1);  // CHAR columns come back padded with blanks
            }
        }
        campos.append({nome, texto});
    }
    return CamposTrilha::Juntar(campos);
}

// The caller holds m_mutex. Texts are keyed by the row's SENSOR value as an int.
QHash<int, QString> TTabelaSensores::TextosBanco() {
    QHash<int, QString> textos;
    for (const QSqlRecord& linha : m_banco.Consultar("select * from SENSOR order by SENSOR")) {
        QHash<QString, QVariant> valores;
        for (const QString& nome : ColunasInsercao()) {
            valores.insert(nome, linha.value(nome));
        }
        textos.insert(linha.value("SENSOR").toInt(), TextoTrilha(valores));
    }
    return textos;
}

void TTabelaSensores::ApagarSessaoSensorDB(const TAutoria& autoria, TTrilhaAuditoria* trilha) {
    // Hands off before taking the lock, because the plain overload locks m_mutex itself.
    if (!trilha) {
        ApagarSessaoSensorDB(-1);
        return;
    }
    std::scoped_lock trava(m_mutex);
    const QHash<int, QString> apagados = TextosBanco();
    // QHash keys come out in no fixed order, so the numbers are sorted to write the rows in
    // ascending sensor order, one trail row keyed "*", with rows separated by blank lines.
    QList<int> numeros = apagados.keys();
    std::sort(numeros.begin(), numeros.end());
    QStringList textos;
    for (const int n : numeros) {
        textos << apagados.value(n);
    }
    const TRegistroTrilha registro{0,
                                   {},
                                   autoria.usuario,
                                   autoria.host,
                                   autoria.origem,
                                   QLatin1String(TipoTrilha::kSensor),
                                   QStringLiteral("*"),
                                   textos.join(QStringLiteral("\n\n")),
                                   QString()};
    trilha->Registrar({registro}, [&](TTransacaoMultipla& t) { t.Executar(m_banco, "DELETE FROM SENSOR "); },
                      {&m_banco});
    // Replaced only after Registrar returns, so if Registrar raises, the previous snapshot stays.
    m_apagados = apagados;
}

void TTabelaSensores::InsereSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria,
                                   TTrilhaAuditoria* trilha) {
    if (!trilha) {
        InsereSensor(campos);
        return;
    }
    std::scoped_lock trava(m_mutex);
    const auto colunas = ColunasTabela::Ler(m_banco, "SENSOR");
    const QHash<QString, QVariant> valores = ValoresInsercao(campos, colunas);
    // Values and parameters are built before the trail row, so an unknown column raises before
    // anything is recorded.
    const TParametrosSql parametros = ParametrosInsercao(valores, colunas);
    const int sensor = valores.value("SENSOR").toInt();
    const QString novo = TextoTrilha(valores);
    // The text before the write is the current row if there is one, otherwise the row the last
    // clearing removed, otherwise empty. For example, if sensor 3 is cleared and then re-inserted
    // with the same values, anterior equals novo, so no trail row is added, but the insert still
    // runs.
    const QString anterior = TextosBanco().value(sensor, m_apagados.value(sensor));
    QList<TRegistroTrilha> registros;
    if (anterior != novo) {
        registros.append({0,
                          {},
                          autoria.usuario,
                          autoria.host,
                          autoria.origem,
                          QLatin1String(TipoTrilha::kSensor),
                          QString::number(sensor),
                          anterior,
                          novo});
    }
    // This is a separate static from Inserir's, built by the same function, so both statements are
    // identical.
    static const QString insercao = Insercao();
    trilha->Registrar(registros, [&](TTransacaoMultipla& t) { t.Executar(m_banco, insercao, parametros); },
                      {&m_banco});
}

void TTabelaSensores::GravarArquivoConfiguracao2BD(int sensor, const QString& coluna, const QString& valor) {
    std::scoped_lock trava(m_mutex);
    const auto colunas = ColunasTabela::Ler(m_banco, "SENSOR");
    const TColunaTabela* c = ColunasTabela::Procurar(colunas, coluna);
    // An unknown column is logged and skipped here, while LerCampoSensor and the inserts raise.
    if (!c) {
        m_log.GravarLog(QStringLiteral("GravarArquivoConfiguracao2BD - coluna inexistente na tabela SENSOR "
                                       "ignorada: %1 (sensor %2)")
                            .arg(coluna)
                            .arg(sensor));
        return;
    }
    // The value is converted before the transaction opens, so a value the column cannot take
    // raises before anything is written.
    const QVariant convertido = ColunasTabela::ValorParaGravar(*c, valor);
    // When there is no row, the hash is empty, the comparison fails, and the row is inserted
    // before the update.
    const bool existe = LerSensorSemTrava(sensor, colunas).value("SENSOR") == QString::number(sensor);
    // The insert and the update share one transaction, which is committed only after the update.
    TTransacao transacao(m_banco);
    if (!existe) {
        transacao.Executar("INSERT INTO SENSOR (SENSOR) VALUES (:CDSENSOR)", {{"CDSENSOR", sensor}});
    }
    // The column name comes from the catalogue, never from the caller.
    transacao.Executar("UPDATE  SENSOR SET  " + c->Nome + " = :" + c->Nome + " " + "WHERE SENSOR = :cdSensor",
                       {{c->Nome, convertido}, {"cdSensor", sensor}});
    transacao.Commit();
}

QString TTabelaSensores::LerCampoSensor(int sensor, const QString& coluna) {
    std::scoped_lock trava(m_mutex);
    const auto colunas = ColunasTabela::Ler(m_banco, "SENSOR");
    const TColunaTabela* c = ColunasTabela::Procurar(colunas, coluna);
    if (!c) {
        throw std::invalid_argument(
            QStringLiteral("a tabela SENSOR não tem a coluna %1").arg(coluna).toStdString());
    }
    // When no row exists, value() returns an empty string.
    return LerSensorSemTrava(sensor, colunas).value(c->Nome);
}

QHash<QString, QString> TTabelaSensores::LerSensor(int sensor) {
    std::scoped_lock trava(m_mutex);
    return LerSensorSemTrava(sensor, ColunasTabela::Ler(m_banco, "SENSOR"));
}

// The caller holds m_mutex. Only the first matching row is read, and each catalogue column is
// converted to text.
QHash<QString, QString> TTabelaSensores::LerSensorSemTrava(int sensor, const QList<TColunaTabela>& colunas) {
    const auto linhas =
        m_banco.Consultar("select * from SENSOR where Sensor = :pcdSensor", {{"pcdSensor", sensor}});
    QHash<QString, QString> campos;
    if (linhas.isEmpty()) {
        return campos;
    }
    for (const TColunaTabela& c : colunas) {
        campos.insert(c.Nome, ColunasTabela::TextoLido(c, linhas.first().value(c.Nome)));
    }
    return campos;
}

int TTabelaSensores::QuantidadeSensores() {
    std::scoped_lock trava(m_mutex);
    // count(*) always yields exactly one row, so first() has a row to read.
    return m_banco.Consultar("select count(*) from SENSOR").first().value(0).toInt();
}

void TTabelaSensores::AbrirLista() {
    std::scoped_lock trava(m_mutex);
    const auto colunas = ColunasTabela::Ler(m_banco, "SENSOR");
    QList<TRegistroSensor> lista;
    // There is no ORDER BY, so the list keeps the order the database returns.
    for (const QSqlRecord& linha : m_banco.Consultar("select * from SENSOR ")) {
        QHash<QString, QString> campos;
        for (const TColunaTabela& c : colunas) {
            campos.insert(c.Nome, ColunasTabela::TextoLido(c, linha.value(c.Nome)));
        }
        lista << Registro(campos);
    }
    // The list is built completely before it is assigned, so a limit that raises in Registro
    // leaves the previous list in place.
    m_lista = lista;
}

QList<TRegistroSensor> TTabelaSensores::ListaSensor() const {
    std::scoped_lock trava(m_mutex);
    return m_lista;
}

TRegistroSensor TTabelaSensores::Registro(const QHash<QString, QString>& campos) {
    TRegistroSensor r;
    // toInt gives 0 for empty or non-numeric text, so a missing SENSOR or PORTA loads as 0 instead
    // of raising.
    r.Sensor = campos.value("SENSOR").toInt();
    r.NomeSensor = campos.value("NOMESENSOR");
    r.TemperaturaMinima = Limite(campos.value("TEMPERATURAMINIMA"));
    r.TemperaturaMaxima = Limite(campos.value("TEMPERATURAMAXIMA"));
    r.UmidadeMinima = Limite(campos.value("UMIDADEMINIMA"));
    r.UmidadeMaxima = Limite(campos.value("UMIDADEMAXIMA"));
    r.IP = campos.value("IP");
    r.Porta = campos.value("PORTA").toInt();
    r.Testar = campos.value("TESTAR");
    r.Resultado = campos.value("RESULTADO");
    r.Status = campos.value("STATUS");
    return r;
}
