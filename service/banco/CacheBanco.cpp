/*
 * Reads and writes the page-cache number in a Firebird database header through the engine's C API.
 * TAnexo attaches with a parameter block holding user, password and, when asked, the page count,
 * and detaches in its destructor. PaginasCabecalho asks the engine for the recorded number.
 * Ajustar reads the number first and attaches a second time with the new one only when it differs.
 */
#include "CacheBanco.h"

#include <ibase.h>

#include <QByteArray>
#include <QStringList>

#include "StatusFirebird.h"

namespace {

bool EhLocal(const QString& caminho) {
    // "/dados/t.gdb" and "t.gdb" count as local; "srv:/dados/t.gdb" does not.
    return caminho.startsWith('/') || !caminho.contains(':');
}

void Acrescentar(QByteArray& dpb, char codigo, const QByteArray& valor) {
    // One parameter-block item: its code, one length byte, then the value cut to 255 bytes.
    dpb.append(codigo);
    dpb.append(char(qMin<qsizetype>(valor.size(), 255)));
    dpb.append(valor.left(255));
}

// One attachment, detached when it goes. "paginas" > 0 records that cache in the header on the way in.
class TAnexo {
  public:
    TAnexo(const TParametrosBanco& banco, int paginas) {
        QByteArray dpb(1, char(isc_dpb_version1));
        Acrescentar(dpb, isc_dpb_user_name, banco.Usuario.toLocal8Bit());
        Acrescentar(dpb, isc_dpb_password, banco.Senha.toLocal8Bit());
        if (paginas > 0) {
            const ISC_ULONG valor = ISC_ULONG(paginas);
            dpb.append(char(isc_dpb_set_page_buffers));
            dpb.append(char(4));
            for (int i = 0; i < 4; ++i) {
                // For 64 this appends 0x40, 0, 0, 0.
                dpb.append(char((valor >> (8 * i)) & 0xFF));  // little-endian, as the DPB wants
            }
        }
        const QByteArray caminho = banco.Caminho.toLocal8Bit();
        ISC_STATUS_ARRAY status;
        isc_attach_database(status, 0, caminho.constData(), &m_handle, short(dpb.size()), dpb.constData());
        if (StatusFirebird::Falhou(status)) {
            m_handle = 0;
            throw CacheBanco::Erro(("Não foi possível abrir o banco de dados " + banco.Caminho + ": " +
                                    StatusFirebird::Texto(status))
                                       .toStdString());
        }
    }
    ~TAnexo() {
        ISC_STATUS_ARRAY status;
        // The detach status is not checked; a destructor has no one to report it to.
        isc_detach_database(status, &m_handle);
    }
    TAnexo(const TAnexo&) = delete;
    TAnexo& operator=(const TAnexo&) = delete;

    int PaginasCabecalho() {
        const char pedido[] = {char(isc_info_set_page_buffers), char(isc_info_end)};
        char resposta[32] = {};
        ISC_STATUS_ARRAY status;
        isc_database_info(status, &m_handle, short(sizeof pedido), pedido, short(sizeof resposta), resposta);
        // The reply must start with the item asked for; next come a two-byte length and the value.
        if (StatusFirebird::Falhou(status) || resposta[0] != char(isc_info_set_page_buffers)) {
            throw CacheBanco::Erro(
                ("Não foi possível ler o cache do banco de dados: " + StatusFirebird::Texto(status))
                    .toStdString());
        }
        // isc_vax_integer reads little-endian numbers of the given length.
        const short tamanho = short(isc_vax_integer(resposta + 1, 2));
        return int(isc_vax_integer(resposta + 3, tamanho));
    }

  private:
    isc_db_handle m_handle = 0;
};

}  // namespace

namespace CacheBanco {

int Paginas(const TParametrosBanco& banco) {
    TAnexo anexo(banco, 0);
    return anexo.PaginasCabecalho();
}

bool Ajustar(const TParametrosBanco& banco, int paginas) {
    if (!EhLocal(banco.Caminho)) {
        return false;
    }
    // When the header already holds the number, there is no second attachment.
    if (Paginas(banco) == paginas) {
        return false;
    }
    // Attaching with the page count is what records it in the header; the attachment is detached
    // at the end of the scope.
    TAnexo mudanca(banco, paginas);
    return true;
}

}  // namespace CacheBanco
