// painel-assinar: the vendor's side of updates.
//   painel-assinar --nova-chave SECRETA PUBLICA   makes a key pair; PUBLICA holds the text that
//                                                  PAINEL.INI takes as [DOWNLOAD] ChavePublica
//   painel-assinar SECRETA ARQUIVO --versao N [--validade DIAS]
//                                                  writes ARQUIVO.sig, the signed record of the file:
//                                                  its name in small letters, version N (it must grow
//                                                  from one update of a file to the next), the last
//                                                  day it is accepted (365 days on by default), its
//                                                  size and SHA-256
#include "platform/erro.h"
#include "platform/gravacao.h"
#include "platform/sobre_programa.h"
#include "updates/assinatura.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <optional>

using namespace painel;

namespace {

void gravarInteiro(const QString& caminho, const QByteArray& bytes) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !confirmarGravacao(arquivo))
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
}

int novaChave(const QString& secreta, const QString& publica, QTextStream& saida) {
    // A key pair in use must never be replaced by accident: every update signed with it would be
    // refused from then on.
    for (const QString& caminho : {secreta, publica})
        if (QFileInfo::exists(caminho))
            throw Erro(erros::ArquivoJaExiste, QStringLiteral("%1 já existe; nada foi alterado.").arg(caminho));
    const assinatura::ParDeChaves par = assinatura::novoPar();
    const QString textoPublica = assinatura::paraTexto(par.publica);
    assinatura::gravarChaveSecreta(secreta, par.secreta);
    gravarInteiro(publica, textoPublica.toLatin1() + '\n');
    saida << "Chave secreta em " << secreta << " (guarde-a; só ela assina atualizações).\n"
          << "Chave pública para PAINEL.INI, seção [DOWNLOAD]:\nChavePublica=" << textoPublica << '\n';
    return 0;
}

int assinar(const QString& secreta, const QString& caminho, quint64 versao, int dias, QTextStream& saida) {
    const QByteArray chave = assinatura::lerChaveSecreta(secreta);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Não foi possível ler %1: %2").arg(caminho, arquivo.errorString()));
    const QString nome = QFileInfo(caminho).fileName();
    const QDate validade = QDate::currentDate().addDays(dias);
    const assinatura::Registro registro = assinatura::registroDe(nome, versao, validade, arquivo);
    gravarInteiro(caminho + QStringLiteral(".sig"), assinatura::assinarRegistro(registro, chave));
    saida << "Assinatura de " << registro.nome << ", versão " << versao << ", válida até "
          << validade.toString(QStringLiteral("dd/MM/yyyy")) << ", em " << caminho << ".sig\n";
    return 0;
}

// A whole number above 0 for --versao and --validade.
std::optional<qint64> numeroPositivo(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

const QString Ajuda = QStringLiteral(
    "Uso: painel-assinar --nova-chave SECRETA PUBLICA\n"
    "     painel-assinar SECRETA ARQUIVO --versao N [--validade DIAS]   (grava ARQUIVO.sig)\n"
    "Cria o par de chaves do fornecedor, ou assina um arquivo de atualização: o registro assinado traz\n"
    "o nome em minúsculas, a versão N (maior que a da atualização anterior do arquivo), o último dia\n"
    "em que vale (365 dias por padrão), o tamanho e o SHA-256.\n"
    "Status de saída: 0 feito; 1 falha ao ler ou gravar; 2 linha de comando errada.\n");

}  // namespace

int main(int argc, char** argv) {
    if (const auto codigo = responderVersaoOuAjuda(argc, argv, "painel-assinar", Ajuda))
        return *codigo;
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const QStringList argumentos = app.arguments().mid(1);
    try {
        if (argumentos.size() == 3 && argumentos[0] == QLatin1String("--nova-chave"))
            return novaChave(argumentos[1], argumentos[2], saida);
        if ((argumentos.size() == 4 || argumentos.size() == 6) && !argumentos[0].startsWith(QLatin1Char('-')) &&
            argumentos[2] == QLatin1String("--versao")) {
            const auto versao = numeroPositivo(argumentos[3]);
            const auto dias = argumentos.size() == 6 && argumentos[4] == QLatin1String("--validade")
                                  ? numeroPositivo(argumentos[5])
                                  : std::optional<qint64>(argumentos.size() == 4 ? 365 : -1);
            if (versao && dias && *dias > 0 && *dias <= 36500)
                return assinar(argumentos[0], argumentos[1], quint64(*versao), int(*dias), saida);
        }
    } catch (const Erro& erro) {
        erros << erro.descricao() << '\n';
        return 1;
    }
    erros << Ajuda;
    return 2;
}
