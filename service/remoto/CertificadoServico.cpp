/*
 * Makes the process's TLS identity with OpenSSL. GerarChave creates the RSA key, Certificar wraps
 * its public half in a self-signed X.509 certificate, and Gerar exports the key and certificate as
 * PEM and the certificate as DER. Every OpenSSL object is held by a unique_ptr with its own free
 * function, so when a step fails and Falhar throws, what was made so far is released. DoProcesso
 * keeps one result, built on first call.
 */
#include "CertificadoServico.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {

// Deleter that calls the given OpenSSL free function, so unique_ptr can own objects that need a
// specific release call.
template <typename T, void (*Liberar)(T*)>
struct TLiberador {
    void operator()(T* p) const { Liberar(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, TLiberador<EVP_PKEY, EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, TLiberador<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Bignum = std::unique_ptr<BIGNUM, TLiberador<BIGNUM, BN_free>>;
using Cert = std::unique_ptr<X509, TLiberador<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, TLiberador<BIO, BIO_free_all>>;

[[noreturn]] void Falhar(const char* etapa) {
    char texto[256] = {};
    // Only the first queued OpenSSL error is named in the exception's message.
    ERR_error_string_n(ERR_get_error(), texto, sizeof texto);
    throw std::runtime_error(std::string("certificado do serviço: ") + etapa + ": " + texto);
}

void Exigir(bool ok, const char* etapa) {
    if (!ok) {
        Falhar(etapa);
    }
}

PKey GerarChave(int bits) {
    // Key generation through the provider API. Context, init, bit count and exponent are set in
    // this order before EVP_PKEY_generate.
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    Exigir(ctx != nullptr, "contexto RSA");
    Exigir(EVP_PKEY_keygen_init(ctx.get()) == 1, "keygen_init");
    Exigir(EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) == 1, "tamanho da chave");
    Bignum expoente(BN_new());
    Exigir(expoente && BN_set_word(expoente.get(), RSA_F4) == 1, "expoente");
    Exigir(EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx.get(), expoente.get()) == 1, "expoente");
    EVP_PKEY* chave = nullptr;
    Exigir(EVP_PKEY_generate(ctx.get(), &chave) == 1, "geração da chave");
    return PKey(chave);
}

Cert Certificar(EVP_PKEY* chave) {
    Cert x509(X509_new());
    Exigir(x509 != nullptr, "X509_new");
    // The version field counts from zero, so the value 2 means X.509 v3.
    Exigir(X509_set_version(x509.get(), 2) == 1, "versão");
    unsigned char serie[16];
    Exigir(RAND_bytes(serie, sizeof serie) == 1, "número de série");
    // Clearing the top bit keeps the 128-bit serial positive when it is encoded as an ASN.1
    // INTEGER.
    serie[0] &= 0x7f;
    Bignum numero(BN_bin2bn(serie, sizeof serie, nullptr));
    Exigir(numero && BN_to_ASN1_INTEGER(numero.get(), X509_get_serialNumber(x509.get())), "número de série");
    // Valid from one hour ago, which tolerates clocks slightly behind, to ten 365-day years ahead.
    Exigir(X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600) != nullptr, "validade");
    Exigir(X509_gmtime_adj(X509_getm_notAfter(x509.get()), 10L * 365 * 24 * 3600) != nullptr, "validade");
    Exigir(X509_set_pubkey(x509.get(), chave) == 1, "chave pública");
    X509_NAME* nome = X509_get_subject_name(x509.get());
    Exigir(
        X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("ArvalisServico"), -1, -1, 0) == 1,
        "nome");
    // The issuer equals the subject: the certificate is signed with its own key using SHA-256.
    Exigir(X509_set_issuer_name(x509.get(), nome) == 1, "emissor");
    Exigir(X509_sign(x509.get(), chave, EVP_sha256()) > 0, "assinatura");
    return x509;
}

template <typename Escrever>
QByteArray Pem(Escrever escrever) {
    Bio bio(BIO_new(BIO_s_mem()));
    Exigir(bio != nullptr && escrever(bio.get()) == 1, "PEM");
    char* dados = nullptr;
    // The memory BIO owns these bytes, so they are copied into the QByteArray before the BIO is
    // freed on return.
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, static_cast<qsizetype>(tamanho));
}

}  // namespace

const TCertificadoServico& TCertificadoServico::DoProcesso() {
    // A function-local static is initialised once and thread-safely. If Gerar throws, the next
    // call tries again.
    static const TCertificadoServico identidade = Gerar();
    return identidade;
}

TCertificadoServico TCertificadoServico::Gerar(int bits) {
    const PKey chave = GerarChave(bits);
    const Cert x509 = Certificar(chave.get());
    TCertificadoServico c;
    c.m_chavePem = Pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    c.m_certificadoPem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, x509.get()); });
    unsigned char* der = nullptr;
    // Called with a null output pointer, i2d_X509 allocates the DER buffer itself, and that buffer
    // must be released with OPENSSL_free.
    const int tamanho = i2d_X509(x509.get(), &der);
    Exigir(tamanho > 0, "DER");
    c.m_certificadoDer = QByteArray(reinterpret_cast<const char*>(der), tamanho);
    OPENSSL_free(der);
    return c;
}
