#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "ClienteSmtpSsl.h"
#include "ContadoresEnvio.h"
#include "Entrega.h"
#include "EnvioPendente.h"
#include "MailData.h"
#include "ParametrosServico.h"
#include "TranscricaoSmtp.h"

class QHostInfo;
class QTimer;
class TConfigIni;
class TFilaEnvioBD;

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
    int tinEmailRetentativaHoras = 0;  // EMAILRETENTATIVAHORAS: 0, no second attempt
};

// E-mail delivery: the queue of alert and test mails, and one SMTP conversation per queued mail,
// strictly one at a time (MaxConnections = 1), over 21 SMTP clients used in rotation. The server name
// is looked up asynchronously unless it is a dotted address. Each conversation keeps a transcript that
// goes to the service log as one unstamped entry when the conversation ends; the end is always handled
// after the client's handler has returned (request 1025, a queued call), and then the next queued mail
// starts.
//
// An alert mail whose conversation fails for a passing reason (refused connection, time-out, TLS, a 4xx
// reply, a failed name lookup) waits and is tried again when due (PlanoRetentativa: 30 s, 1, 2, 5, then
// every 10 minutes, for EMAILRETENTATIVAHORAS hours); while it waits it is a row of FILAENVIO, removed
// when the server accepts the mail, refuses it for good (5xx) or the hours have passed, and loaded back
// by CarregarPendentes after a restart. With 0 hours, and always for the test e-mail, a failed mail is
// lost as it always was. After a failed name lookup the queue stays as it is and delivery starts again
// after the same pauses. The retry timer runs on the main thread and only moves due mails to the queue.
//
// Lives on the main thread. Enfileirar, IniciarEnvioEmail, AplicarParametros, ReiniciarContadores and
// EnviarEmailTeste may be called from any thread: they touch the queue and settings under m_mutex and hop
// to the main thread with a queued call. The job flags are atomics.
class TEntregaEmail : public QObject, public IFilaEmail {
    Q_OBJECT
  public:
    static constexpr int kQuantidadeClientes = 21;

    // "log" and "fila" (when given) must outlive this object; "pastaPrograma" (trailing "/") holds
    // ArvalisServico.ini and the TLS files. Without "fila" waiting mails live in memory only.
    TEntregaEmail(TConfigIni& log, QString pastaPrograma, QObject* parent = nullptr,
                  TFilaEnvioBD* fila = nullptr);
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
    // type stays. The future tells the outcome once the conversation has ended: the empty text when the
    // server accepted the mail, otherwise why it was not sent (the server's reply, the connection's
    // failure, a name that could not be looked up); it breaks when the mail is dropped at a stop.
    std::shared_future<QString> EnviarEmailTeste(const QString& pstDe, const QString& pstPara,
                                                 const QString& pstHost, const QString& pstPortaSmtp,
                                                 const QString& pstAutEmail, const QString& pstSedUsuario,
                                                 const QString& pstSenha, const QString& pstAutModoSSL,
                                                 const QString& pinTipoServidor,
                                                 const QString& pstMensagemEmail);

    // Conversations started since the last load, and the number (1 to 21) of the client used last.
    int FCount() const;
    int FContadorCompSmpt() const;
    qsizetype TamanhoFila() const;
    TAjustesEmail Ajustes() const;
    // Mails waiting for another attempt.
    qsizetype MailsAguardando() const;
    // Main thread, once the readings database is upgraded: the mails a previous run left waiting come
    // back and are tried when due.
    void CarregarPendentes();
    // Tests: every pause before another attempt lasts "pausa" instead of PlanoRetentativa's (whose
    // give-up rule still applies).
    void DefinirPausaTeste(std::chrono::milliseconds pausa) { m_pausaTeste = pausa; }
    // Main thread: how many conversations run now, and whether nothing is queued, resolving or running.
    qsizetype ConversasAtivas() const { return m_pool.size(); }
    bool Ocioso() const;
    // Conversations that ended with the mail accepted, and those that failed, since the start.
    const TContadoresEnvio& Contadores() const { return m_contadores; }
    // Overall time limit of each conversation (default TClienteSmtpSsl::kTempoLimitePadrao).
    void DefinirTempoLimiteConversa(std::chrono::milliseconds limite);

  private:
    // A queued mail with what its attempts need: its waiting row and failure count.
    struct TItemEmail {
        TEnvioPendente envio;
        bool teste = false;                                  // the operator's test mail: never tried again
        bool gravado = false;                                // has a row in FILAENVIO
        std::shared_ptr<std::promise<QString>> resultado{};  // the test mail's outcome ("" accepted)
    };
    struct TConversa {
        TClienteSmtpSsl* cliente = nullptr;
        TTranscricaoSmtp transcricao;
        int tipoServidor = 0;
        TItemEmail item;
        int codigo = 0;       // the first error of the conversation
        QString erro{};       // its text
        bool aceito = false;  // the server took the message (DATA done)
    };

    void IniciarEnvio(bool teste);
    void IniciarConversas();
    void WSocketDnsDnsLookupDone(const QHostInfo& info);
    void IniciarSessaoSmtp(TItemEmail item);
    void PrepararCliente(TClienteSmtpSsl& c, const TMailData& mail, const TAjustesEmail& a) const;
    void SslSmtpCliRequestDone(TClienteSmtpSsl* c, TRequisicaoSmtp requisicao, int erro);
    void PedirRemocao(TClienteSmtpSsl* c);
    void RemoverSessaoSmtp(TClienteSmtpSsl* c);
    void RegistrarLinhaSessao(TClienteSmtpSsl* c, const QString& texto);
    TConversa* Conversa(TClienteSmtpSsl* c);
    void LigarCliente(TClienteSmtpSsl* c);
    // What becomes of a mail after its conversation ended with "codigo" (0: accepted).
    void Concluir(TItemEmail item, int codigo);
    void AgendarNovaTentativa(TItemEmail item, int codigo);
    void EsquecerGravado(const TItemEmail& item);
    static void InformarTeste(TItemEmail& item, const QString& motivo);
    void FalharTestesNaFila(const QString& motivo);
    void ProgramarNovaBusca();
    void GuardarFilaNaTabela(const QDateTime& proxima);
    void GravarLinha(TItemEmail& item);
    void STLRetentativaTimer();
    void ArmarRetentativa();

    TConfigIni& m_log;
    QString m_pasta;
    TFilaEnvioBD* m_filaBD;
    QTimer* STLRetentativa;
    std::optional<std::chrono::milliseconds> m_pausaTeste;
    std::array<TClienteSmtpSsl*, kQuantidadeClientes> m_clientes{};

    mutable std::mutex m_mutex;
    std::deque<TItemEmail> m_fila;     // guarded by m_mutex (Queue)
    std::vector<TItemEmail> m_espera;  // guarded by m_mutex: waiting for another attempt
    TAjustesEmail m_ajustes;           // guarded by m_mutex
    int m_fCount = 0;                  // guarded by m_mutex
    int m_contadorCompSmpt = 0;        // guarded by m_mutex

    TContadoresEnvio m_contadores;
    std::atomic<bool> m_startedJob{false};
    std::atomic<bool> m_startedJobMRem{false};

    // Main thread only.
    std::vector<TConversa> m_pool;  // Pool
    int m_maxConnections = 1;
    QString m_hostIp;                      // FHostIP
    int m_ehloCount = 0;                   // FEhloCount
    int m_buscasDns = 0;                   // lookups under way
    bool m_avisoCertificadoDado = false;   // how to accept the SMTP server was logged
    int m_buscasFalhas = 0;                // lookups failed in a row
    std::optional<QDateTime> m_novaBusca;  // when the queue left by a failed lookup starts again
};
