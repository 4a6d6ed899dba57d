#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include <QObject>
#include <QString>

#include "ClienteSmtpSsl.h"
#include "ContadoresEnvio.h"
#include "Entrega.h"
#include "MailData.h"
#include "ParametrosServico.h"
#include "TranscricaoSmtp.h"

class QHostInfo;
class TConfigIni;

// The SMTP settings in force. Loaded at every configuration load; a test e-mail overwrites them until
// the next load.
struct TAjustesEmail {
    QString tstSMTPSERVER;
    QString tstPORTASMTP;
    bool tboAutServidorEmail = false;
    QString tstUsuarioEMAILPAD;
    QString tstSenhaEMAILPAD;
    int tinSSLMode = 0;
    int tinTipoServidorEmail = 0;
};

// E-mail delivery: the queue of alert and test mails, and one SMTP conversation per queued mail,
// strictly one at a time (MaxConnections = 1), over 21 SMTP clients used in rotation. The server name
// is looked up asynchronously unless it is a dotted address. Each conversation keeps a transcript that
// goes to the service log as one unstamped entry when the conversation ends; the end is always handled
// after the client's handler has returned (request 1025, a queued call), and then the next queued mail
// starts. A failed conversation loses its mail (it already left the queue); the next one goes.
//
// Lives on the main thread. Enfileirar, IniciarEnvioEmail, AplicarParametros, ReiniciarContadores and
// EnviarEmailTeste may be called from any thread: they touch the queue and settings under m_mutex and hop
// to the main thread with a queued call. The job flags are atomics.
class TEntregaEmail : public QObject, public IFilaEmail {
    Q_OBJECT
  public:
    static constexpr int kQuantidadeClientes = 21;

    // "log" must outlive this object; "pastaPrograma" (trailing "/") holds ArvalisServico.ini and the TLS
    // files.
    TEntregaEmail(TConfigIni& log, QString pastaPrograma, QObject* parent = nullptr);
    ~TEntregaEmail() override;
    TEntregaEmail(const TEntregaEmail&) = delete;
    TEntregaEmail& operator=(const TEntregaEmail&) = delete;

    // The e-mail fields of a configuration load.
    void AplicarParametros(const TParametrosServico& p);
    // Restarts the conversation count and the client rotation (a later step of the same load).
    void ReiniciarContadores();

    // IFilaEmail
    void Enfileirar(const TMailData& mail) override;
    void IniciarEnvioEmail() override;
    bool FStartedJob() const override { return m_startedJob.load(); }
    bool FStartedJobMRem() const override { return m_startedJobMRem.load(); }

    // Queues and starts the operator's test e-mail with the given SMTP settings, which stay in force
    // for every mail until the next configuration load. Throws std::runtime_error, changing nothing,
    // when pstAutModoSSL is not a whole number. pinTipoServidor is not used: the configured server
    // type stays.
    void EnviarEmailTeste(const QString& pstDe, const QString& pstPara, const QString& pstHost,
                          const QString& pstPortaSmtp, const QString& pstAutEmail,
                          const QString& pstSedUsuario, const QString& pstSenha, const QString& pstAutModoSSL,
                          const QString& pinTipoServidor, const QString& pstMensagemEmail);

    // Conversations started since the last load, and the number (1 to 21) of the client used last.
    int FCount() const;
    int FContadorCompSmpt() const;
    qsizetype TamanhoFila() const;
    TAjustesEmail Ajustes() const;
    // Main thread: how many conversations run now, and whether nothing is queued, resolving or running.
    qsizetype ConversasAtivas() const { return m_pool.size(); }
    bool Ocioso() const;
    // Conversations that ended with the mail accepted, and those that failed, since the start.
    const TContadoresEnvio& Contadores() const { return m_contadores; }
    // Overall time limit of each conversation (default TClienteSmtpSsl::kTempoLimitePadrao).
    void DefinirTempoLimiteConversa(std::chrono::milliseconds limite);

  private:
    struct TConversa {
        TClienteSmtpSsl* cliente = nullptr;
        TTranscricaoSmtp transcricao;
        int tipoServidor = 0;
    };

    void IniciarEnvio(bool teste);
    void IniciarConversas();
    void WSocketDnsDnsLookupDone(const QHostInfo& info);
    void IniciarSessaoSmtp(const TMailData& mail);
    void PrepararCliente(TClienteSmtpSsl& c, const TMailData& mail, const TAjustesEmail& a) const;
    void SslSmtpCliRequestDone(TClienteSmtpSsl* c, TRequisicaoSmtp requisicao, int erro);
    void PedirRemocao(TClienteSmtpSsl* c);
    void RemoverSessaoSmtp(TClienteSmtpSsl* c);
    void RegistrarLinhaSessao(TClienteSmtpSsl* c, const QString& texto);
    TConversa* Conversa(TClienteSmtpSsl* c);
    void LigarCliente(TClienteSmtpSsl* c);

    TConfigIni& m_log;
    QString m_pasta;
    std::array<TClienteSmtpSsl*, kQuantidadeClientes> m_clientes{};

    mutable std::mutex m_mutex;
    std::deque<TMailData> m_fila;  // guarded by m_mutex (Queue)
    TAjustesEmail m_ajustes;       // guarded by m_mutex
    int m_fCount = 0;              // guarded by m_mutex
    int m_contadorCompSmpt = 0;    // guarded by m_mutex

    TContadoresEnvio m_contadores;
    std::atomic<bool> m_startedJob{false};
    std::atomic<bool> m_startedJobMRem{false};

    // Main thread only.
    std::vector<TConversa> m_pool;  // Pool
    int m_maxConnections = 1;
    QString m_hostIp;                     // FHostIP
    int m_ehloCount = 0;                  // FEhloCount
    int m_buscasDns = 0;                  // lookups under way
    bool m_avisoCertificadoDado = false;  // how to accept the SMTP server was logged
};
