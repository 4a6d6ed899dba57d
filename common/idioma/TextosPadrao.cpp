/*
 * Holds the built-in message texts as a constant table of key and UTF-8 text pairs, offers the
 * table as a pointer range with a count, and looks texts up by key. Padrao searches only the
 * table; Texto passes that result to UntIdioma::LerMensagemIdioma as the fallback, so the language
 * file in use, when there is one, overrides the built-in text key by key. Texts keep their %1 and
 * %2 placeholders and their CR LF breaks as they are; nothing here fills them in.
 */
#include "TextosPadrao.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "UntIdioma.h"

namespace TextosPadrao {

namespace {

// clang-format off
constexpr TTexto kTextos[] = {
    {"cstAbrirLerSensores", "Não foi possivel ler temperaturas/umidade do servidor de Aplicação"},
    {"cstAbrirListaProvSms", "Não foi possivel abrir lista de Provedores de SMS do servidor de Aplicação"},
    {"cstAbrirListaSensores", "Não foi possivel abrir lista de Sensores do servidor de Aplicação"},
    {"cstAbrirListaSms", "Não foi possivel abrir lista de SMS do servidor de Aplicação"},
    {"cstAbrirStatusDiscador", "Não foi possivel abrir status do Discador do servidor de Aplicação"},
    {"cstAtualHorario", "O comando de atualização de hora foi enviado."},
    {"cstAtualizarHorario", "Atualizar horário nos sensores:"},
    {"cstCaractereInvalido", "O caractere \"%1\" de \"%2\" não pode ser gravado pelo serviço: use letras, números e sinais do alfabeto latino."},
    {"cstConectado", "Conectado"},
    {"cstContaDuplicada", "Já existe uma conta com este nome."},
    {"cstDescartarAlteracoes", "Descartar as alterações feitas nas configurações?"},
    {"cstDesconectado", "Desconectado"},
    {"cstEmailDestinoInvalido", "O e-mail de destino é inválido."},
    {"cstEmailDestinoValor", "O e-mail de destino deve ter um valor."},
    {"cstEmailOrigemControle", "O e-mail de origem contém uma quebra de linha ou outro caractere de controle: apague o campo e digite o endereço de novo."},
    {"cstEmailOrigemInvalido", "O e-mail de origem é inválido."},
    {"cstErroEmailDestinoConf", "O e-mail de destino não foi configurado."},
    {"cstErroEmailOrigemConf", "O e-mail de origem não foi configurado."},
    {"cstErroFalha", "falha"},
    {"cstErroPeriodoFinal", "Período Final não Selecionado."},
    {"cstErroPeriodoIniMaiorFim", "Período Inicial é Maior que Período Final."},
    {"cstErroPeriodoSuperior30Dias", "Período superior a 31 Dias."},
    {"cstErroPortaSmtpPadConf", "A porta smtp não foi configurada."},
    {"cstErroSelecioneSensor", "Período Inicial não Selecionado."},
    {"cstErroSenhaEmailOrigemConf", "A senha do e-mail de origem não foi configurada."},
    {"cstErroSenhaSmsOrigemConf", "A Senha do usuário do servidor de SMS não foi configurada."},
    {"cstErroSmsUrl", "Provedor de SMS não foi configurado."},
    {"cstErroSmtpPadConf", "O servidor padrão smtp não foi configurado."},
    {"cstErroUsuEmailOrigemConf", "O usuário do e-mail de origem não foi configurado."},
    {"cstErroUsuSenhaWeb", "Usuário ou Senha para servidor WWW não invalido."},
    {"cstErroUsuSmsOrigemConf", "O Usuário do servidor de SMS não foi configurado."},
    {"cstErrosSmsDestinoConf", "O SMS de destino não foi configurado."},
    {"cstFaixaNroCelular", "Número do Celular superior a 12 digitos! "},
    {"cstFaixaNroDDD", "O Número do DDD so podera ser entre 11 e 99!"},
    {"cstFaixaTempValida", "Há sensores sem temperatura mínima e/ou temperatura máxima cadastradas."},
    {"cstFaixaUmidValida", "Há sensores sem umidade mínima e/ou umidade máxima cadastradas."},
    {"cstGravacaoFalhou", "A configuração não foi gravada: o serviço não aceitou %1.\r\nO serviço continua com os valores que tinha antes, e as alterações continuam nesta janela para correção."},
    {"cstGravacaoIncompleta", "A configuração não foi gravada: o serviço não aceitou %1.\r\nTambém não foi possível devolver ao serviço todos os valores que ele tinha antes (%2): confira as configurações antes de fechar esta janela."},
    {"cstIniciandoServico", "Iniciando serviço do Arvalis"},
    {"cstIpInvalido", "Endereço IP inválido (%1): digite quatro números de 0 a 255 separados por pontos."},
    {"cstLimiteContaEmail", "É permitido o cadastro de até 10 contas de destino de e-mail."},
    {"cstLimiteContaSms", "É permitido o cadastro de até 3 contas de destino."},
    {"cstMensagemEmailPad", "Não foi possivel ler mensagem do email padrão do servidor de Aplicação."},
    {"cstMensagemSms", "Não foi possivel ler mensagem do sms padrão do servidor de Aplicação."},
    {"cstNadaGravado", "Nada foi gravado: o serviço não pôde ser alcançado (%1).\r\nAs alterações continuam nesta janela; tente de novo quando o serviço voltar."},
    {"cstNao", "Não"},
    {"cstNenhumRegistroEncontrado", "Nenhum Registro encontrado."},
    {"cstNivelDestinatario", "O nível do destinatário deve ser 1, 2 ou 3."},
    {"cstNomeContaEmail", "Nome da conta deve ter um valor."},
    {"cstNomeSensorLimite", "O nome do sensor pode ter até %1 caracteres."},
    {"cstNotificacaoEmailMensagem", "Para que a Notificação e-mail funcione corretamente \r\nVc precisa escolher Notificar e-mail Sim no Combo da Aba Notificação de e-mail."},
    {"cstNotificacaoSmsMensagem", "Para que a Notificação de SMS funcione corretamente \r\nVc precisa escolher Notificar sms Sim no Combo da Aba Notificação de sms."},
    {"cstNroDDD", "O Número do DDD deve ser preenchido!"},
    {"cstNumeroInvalido", "\"%1\" não é um número: digite, por exemplo, 2,5."},
    {"cstOk", "OK"},
    {"cstParandoServico", "Parando serviço do Arvalis"},
    {"cstPortaSmtpInvalida", "A porta smtp deve ser um número de 1 a 65535."},
    {"cstPortaWEBSERVER", "Digite um Valor Número para Porta do Servidor WWW."},
    {"cstReduzirSensores", "Retirar %1 da lista?\r\nSe a quantidade for aumentada de novo antes de fechar esta janela, os dados voltam como estavam."},
    {"cstSair", "Tem certeza que quer sair do Arvalis?\r\nSe sair você não será mais alertado para temperaturas fora da faixa \r\ne não serão mais registradas as leituras em banco de dados."},
    {"cstSensor", "Sensor"},
    {"cstSensorIPInvalido", "Ip inválido: digite quatro números de 0 a 255 separados por pontos."},
    {"cstSensorIPNaoPreenchido", "Ip não preenchido."},
    {"cstSensorIPOutroSensor", "Ip já utilizado em outro Sensor."},
    {"cstSim", "Sim"},
    {"cstSmsNroDestinoValor", "O Número do telefone deve ter um valor."},
    {"cstTempMax", "Temp.Max."},
    {"cstTempMin", "Temp.Min."},
    {"cstTemperatura", "Temperatura"},
    {"cstTemperaturaMaxMenorMinima", "A temperatura máxima não pode ser menor que temperatura Mínima."},
    {"cstTemperaturaMaxPreenchida", "A temperatura máxima deve ser preenchida."},
    {"cstTemperaturaMaximaDiff", "A diferença entre a temperatura mínima e temperatura máxima não pode ser inferior a 3,0ºC"},
    {"cstTemperaturaMaximaMaior50", "A temperatura máxima não pode ser maior que 50,0ºC."},
    {"cstTemperaturaMinMaiorMaxima", "A temperatura mínima não pode ser maior que temperatura máxima."},
    {"cstTemperaturaMinPermitida", "A temperatura mínima permitida é de -10,0ºC."},
    {"cstTemperaturaMinPreenchida", "A temperatura mínima deve ser preenchida."},
    {"cstTesteEmailFalha", "Falha no envio do e-mail de teste."},
    {"cstTesteEnvioEmailSucesso", "e-mail enviado."},
    {"cstTesteSmsFalha", "Falha no envio do SMS de teste."},
    {"cstTesteSmsSucesso", "SMS enviado."},
    {"cstTituloApp", "Norvex - Arvalis v"},
    {"cstUmidMax", "Umid.Max."},
    {"cstUmidMin", "Umid.Min."},
    {"cstUmidade", "Umidade"},
    {"cstUmidadeDiferenca", "A diferença entre a umidade mínima e umidade máxima não pode ser inferior a 3%."},
    {"cstUmidadeMaxMenorMinima", "A umidade máxima não pode ser menor que umidade mínima."},
    {"cstUmidadeMaxPreenchida", "A Umidade Máxima deve ser preenchida."},
    {"cstUmidadeMaximaMaior99", "A umidade máxima permitida é de 99,9%."},
    {"cstUmidadeMinMaiorMaxima", "A umidade mínima não pode ser maior que umidade máxima."},
    {"cstUmidadeMinPreenchida", "A umidade mínima deve ser preenchida."},
    {"cstUmidadeMinimaMenorUm", "A umidade mínima deve ser maior que 0.0%"},
    {"cstWWWPortaAtiva", "Ativo porta: "},
};
// clang-format on

}  // namespace

// Inicio and Fim bound the whole table as a half-open range: Fim points one past the last entry
// and must not be dereferenced.
const TTexto* Inicio() {
    return std::begin(kTextos);
}
const TTexto* Fim() {
    return std::end(kTextos);
}
// std::size of the fixed array, cast to int.
int Quantidade() {
    return static_cast<int>(std::size(kTextos));
}

// A linear search with strcmp, so the table's order does not matter here and the first of any
// duplicate key wins. Matching is case-sensitive, unlike lookups in the language file, and the key
// must not be null.
QString Padrao(const char* chave) {
    const auto* t =
        std::find_if(Inicio(), Fim(), [&](const TTexto& x) { return std::strcmp(x.chave, chave) == 0; });
    // The texts are stored as UTF-8, so fromUtf8 keeps their accented letters.
    return t == Fim() ? QString() : QString::fromUtf8(t->texto);
}

// An unknown key gives an empty built-in text, so the result is empty unless the language file in
// use has that key in section Misc. With a file in use, "*|*" in the value comes back as CR LF.
QString Texto(const char* chave) {
    return UntIdioma::LerMensagemIdioma(Padrao(chave), QString::fromLatin1(chave));
}

}  // namespace TextosPadrao
