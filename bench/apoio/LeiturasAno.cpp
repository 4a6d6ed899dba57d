/*
 * Creates the benchmark readings database and fills it inside Firebird with one row per sensor per
 * minute of each chosen month. CriarBanco must succeed first and gives the parameters the caller
 * opens a TConexaoBanco with. Preencher then switches the history index off, sends one EXECUTE
 * BLOCK per month through GravarMes, and switches the index back on. Executar turns every failed
 * statement into std::runtime_error.
 */
#include "LeiturasAno.h"

#include <cstdio>
#include <stdexcept>

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include "CriadorBancos.h"

namespace LeiturasAno {

namespace {

const char* const kIndice = "IDX_TEMPERATURA_UMIDADE_TD";

void Executar(QSqlDatabase banco, const QString& sql) {
    QSqlQuery q(banco);
    if (!q.exec(sql)) {  // no placeholder rewriting: the block's own :variables stay as they are
        throw std::runtime_error(q.lastError().text().toStdString());
    }
}

void GravarMes(QSqlDatabase banco, int sensores, int mes) {
    const QDate inicio(kAno, mes, 1);
    // For January: 31 × 24 × 60 = 44 640 minutes, so 30 sensors give 1 339 200 rows. Temperature
    // runs -22.0 to -14.1 and humidity 45 to 64, both varying with minute and sensor.
    Executar(banco,
             QStringLiteral("EXECUTE BLOCK AS\n"
                            "DECLARE I INTEGER = 0;\n"
                            "DECLARE S INTEGER;\n"
                            "DECLARE D TIMESTAMP;\n"
                            "BEGIN\n"
                            "  WHILE (I < %1) DO\n"
                            "  BEGIN\n"
                            "    D = DATEADD(I MINUTE TO TIMESTAMP '%2 00:00:00');\n"
                            "    S = 1;\n"
                            "    WHILE (S <= %3) DO\n"
                            "    BEGIN\n"
                            "      INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, "
                            "UMIDADE)\n"
                            "      VALUES (:D, :S, -22 + MOD(:I + :S, 80) / 10.0, 45 + MOD(:I, 20));\n"
                            "      S = S + 1;\n"
                            "    END\n"
                            "    I = I + 1;\n"
                            "  END\n"
                            "END")
                 .arg(inicio.daysInMonth() * 24 * 60)
                 .arg(inicio.toString(Qt::ISODate))
                 .arg(sensores));
}

}  // namespace

TParametrosBanco CriarBanco(const QString& pasta) {
    const TParametrosBanco p{pasta + QStringLiteral("/Termometro.gdb"), QStringLiteral("SYSDBA"), QString()};
    // Any result other than Criado throws, so an existing file at this path is not reused.
    if (CriadorBancos::CriarSeAusente(p, CriadorBancos::TabelasLeituras(),
                                      CriadorBancos::Escrita::Assincrona) !=
        CriadorBancos::Resultado::Criado) {
        throw std::runtime_error("o banco de leituras não foi criado");
    }
    return p;
}

void Preencher(TConexaoBanco& conexao, int sensores, int de, int ate, const char* rotulo) {
    QElapsedTimer relogio;
    relogio.start();
    QSqlDatabase banco = conexao.Banco();
    // The index is off while the rows go in and is rebuilt in one pass at the end.
    Executar(banco, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QLatin1String(kIndice)));
    for (int mes = de; mes <= ate; ++mes) {
        GravarMes(banco, sensores, mes);
        std::fprintf(stderr, "%s: mês %d/%d gravado (%.0f s)\n", rotulo, mes, ate,
                     relogio.elapsed() / 1000.0);
    }
    Executar(banco, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QLatin1String(kIndice)));
    std::fprintf(stderr, "%s: índice refeito (%.0f s)\n", rotulo, relogio.elapsed() / 1000.0);
}

}  // namespace LeiturasAno
