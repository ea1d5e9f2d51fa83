/*
 * Rewrites project files in place for a transport package. reescreverProjeto reads the raw bytes
 * through lerProjeto, which raises Erro for a missing, read-only or unreadable file.
 * linhasReescritas then splits the bytes into lines and passes each line through reescrever.
 * texto::gravarLinhas writes the result back.
 */
#include "access/transporte_projeto.h"

#include "platform/arquivos.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QFile>
#include <QFileInfo>

namespace painel::transporte {

namespace {

const QString Procurado = QStringLiteral("2#0; CRYSTL32.OCX");
const QString Substituto = QStringLiteral("1#0; CRYSTL32.OCX");

QChar maiuscula(QChar c) {
    const QChar m = c.toUpper();
    // The capital is kept only when cp1252 has a code for it; otherwise the original character
    // stays. For example, 'ÿ' becomes 'Ÿ', which cp1252 has.
    return texto::codigoCp1252(m) < 0 ? c : m;
}

QString reescrever(QString linha, bool maiusculas) {
    if (maiusculas)
        for (QChar& c : linha)
            c = maiuscula(c);
    const qsizetype achado = linha.indexOf(Procurado, 0, Qt::CaseInsensitive);
    // Everything from the match onward is replaced by Substituto. For example, "A#2#0;
    // crystl32.ocx X" becomes "A#1#0; CRYSTL32.OCX", and a line without the match comes back
    // unchanged.
    return achado < 0 ? linha : linha.left(achado) + Substituto;
}

QByteArray lerProjeto(const QString& projeto) {
    // The logical path is turned into a host path before any check, and every later check uses
    // that host path.
    const QFileInfo info(caminhos::paraHost(projeto));
    if (!info.isFile())
        throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Projeto não encontrado: %1").arg(projeto));
    if (arquivos::somenteLeitura(info.filePath()))
        throw Erro(erros::PermissaoNegada, QStringLiteral("Projeto somente leitura: %1").arg(projeto));
    QFile arquivo(info.filePath());
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(erros::PermissaoNegada, QStringLiteral("Projeto ilegível: %1").arg(projeto));
    QByteArray conteudo = arquivo.readAll();
    // A read error after a successful open is reported with its own error number, apart from a
    // failed open.
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Projeto ilegível: %1").arg(projeto));
    return conteudo;
}

}  // namespace

QStringList linhasReescritas(const QByteArray& conteudo, bool maiusculas) {
    const QString texto = texto::deCp1252(conteudo);
    QStringList linhas;
    qsizetype inicio = 0;
    // Example: "A\r\nB\rC\nD" gives "A", "B" and "C\nD". A trailing CR LF adds no empty last line,
    // because the loop stops once inicio reaches the end.
    while (inicio < texto.size()) {
        qsizetype fim = texto.indexOf(u'\r', inicio);
        if (fim < 0)
            fim = texto.size();
        linhas << reescrever(texto.mid(inicio, fim - inicio), maiusculas);
        inicio = fim + 1;
        // Only an LF that follows a CR directly is swallowed; any other LF stays inside its line.
        if (inicio < texto.size() && texto[inicio] == u'\n')
            ++inicio;
    }
    return linhas;
}

void reescreverProjeto(const QString& projeto, bool maiusculas) {
    texto::gravarLinhas(projeto, linhasReescritas(lerProjeto(projeto), maiusculas));
}

}  // namespace painel::transporte
