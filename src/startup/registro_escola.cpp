#include "startup/registro_escola.h"

#include "platform/texto.h"

namespace painel {

namespace {

QChar deslocado(QChar c, int deslocamento) {
    const int codigo = texto::codigoCp1252(c);
    const int novo = codigo + deslocamento;
    return (codigo < 0 || novo < 0 || novo > 255) ? c : texto::caractereCp1252(novo);
}

}  // namespace

QString deslocarCodigos(const QString& texto, int deslocamento) {
    if (texto::aparar(texto).isEmpty())
        return {};
    QString resultado;
    resultado.reserve(texto.size());
    for (QChar c : texto)
        resultado += deslocado(c, deslocamento);
    return resultado;
}

QString codificarEmpresa(const QString& texto) { return deslocarCodigos(texto, DeslocamentoEmpresa); }
// The start-up reads the stored value trimmed before it lowers the codes.
QString decodificarEmpresa(const QString& texto) { return deslocarCodigos(texto::aparar(texto), -DeslocamentoEmpresa); }

std::optional<QChar> caractereSemVolta(const QString& texto) {
    const QString guardado = codificarEmpresa(texto);
    if (guardado.isEmpty())
        return std::nullopt;  // an empty text is stored and read as empty
    // Reading trims the stored text: a character stored as a blank at either end is lost.
    qsizetype inicio = 0;
    qsizetype fim = guardado.size();
    while (inicio < fim && guardado[inicio] == u' ')
        ++inicio;
    while (fim > inicio && guardado[fim - 1] == u' ')
        --fim;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (i < inicio || i >= fim || deslocado(guardado[i], -DeslocamentoEmpresa) != texto[i])
            return texto[i];
    return std::nullopt;
}

}  // namespace painel
