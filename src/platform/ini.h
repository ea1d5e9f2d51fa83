#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace painel {

// The Windows settings-file routines: sections and keys are found whatever their letter case;
// a missing file, section or key reads as ""; blanks around keys and values are dropped, and so are
// quotes around a whole value ("x" or 'x'); values are cut to tamanhoMaximoValorIni characters.
// Files are cp1252; only a regular file is read (anything else reads as a missing one).
constexpr qsizetype tamanhoMaximoValorIni = 254;  // the old 255-character buffer and its terminator

QString LerIni(const QString& secao, const QString& chave, const QString& arquivo);
// A settings file read once, for callers that read many keys of it; `ler` answers as LerIni does.
class ArquivoIni {
public:
    explicit ArquivoIni(const QString& arquivo);
    QString ler(const QString& secao, const QString& chave) const;
    // Every key of the first section named `secao` with its value, in the file's order (the first of
    // a repeated key only), read as `ler` reads them; a line that begins with ';' or '#' is a comment.
    QList<std::pair<QString, QString>> pares(const QString& secao) const;
    // Why the file exists but could not be read (a FIFO, no permission); empty when it was read or
    // is missing.
    const QString& erroDeLeitura() const { return erro_; }

private:
    QByteArray conteudo_;
    QString erro_;
};

// Creates the file, section or key as needed and keeps the rest of the file as it was.
// The file is written whole or not at all. Like the Windows routine it raises nothing: a failure
// (missing folder, unmapped drive, no permission, full disk) only answers false.
bool GravarIni(const QString& secao, const QString& chave, const QString& valor, const QString& arquivo);

}  // namespace painel
