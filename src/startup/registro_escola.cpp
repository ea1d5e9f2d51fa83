#include "startup/registro_escola.h"

#include "platform/texto.h"

namespace painel {

namespace {
QString deslocar(const QString& texto, int deslocamento) {
    if (texto.trimmed().isEmpty())
        return {};
    QString resultado;
    resultado.reserve(texto.size());
    for (QChar c : texto) {
        const int codigo = texto::codigoCp1252(c);
        const int novo = codigo + deslocamento;
        resultado += (codigo < 0 || novo < 0 || novo > 255) ? c : texto::caractereCp1252(novo);
    }
    return resultado;
}
}  // namespace

QString codificarEmpresa(const QString& texto) { return deslocar(texto, DeslocamentoEmpresa); }
// The start-up reads the stored value trimmed before it lowers the codes.
QString decodificarEmpresa(const QString& texto) { return deslocar(texto.trimmed(), -DeslocamentoEmpresa); }

}  // namespace painel
