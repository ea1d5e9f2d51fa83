#pragma once

#include "platform/caminhos.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace painel::teste {

// Drive C: mapped into a temporary folder of its own, removed with the object. A test checks
// `valida()` before relying on it.
class UnidadeTeste {
public:
    UnidadeTeste() { caminhos::definirUnidades(QStringLiteral("C=") + pasta_.path()); }

    bool valida() const { return pasta_.isValid(); }

    // Host path of `nome`, relative to C:\ (an empty name is the folder itself).
    QString caminho(const QString& nome) const { return pasta_.filePath(nome); }

    // A missing file reads as "<ausente>", so that a check tells it apart from an empty one.
    QByteArray bytesDe(const QString& nome) const {
        QFile arquivo(caminho(nome));
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<ausente>");
    }

    void gravarBytes(const QString& nome, const QByteArray& bytes) const {
        QFile arquivo(caminho(nome));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
    }

private:
    QTemporaryDir pasta_;
};

}  // namespace painel::teste
