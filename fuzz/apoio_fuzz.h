#pragma once

// Shared by the fuzz harnesses: the property check and the way an input is cut into fields.
// Inputs are text wherever that works, so the seed corpora stay readable and editable.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property is a finding: libFuzzer keeps the input that broke it.
#define EXIGIR(condicao)                                                                       \
    do {                                                                                       \
        if (!(condicao)) {                                                                     \
            std::fprintf(stderr, "propriedade violada: %s (%s:%d)\n", #condicao, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

// Qt's warnings on the inputs the harnesses make on purpose (a NUL in a file name, say) would be
// written millions of times and slow the run down to a crawl; a fatal message still aborts.
inline const bool avisosDoQtCalados = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
}();

inline QByteArray bytesDe(const uint8_t* dados, size_t tamanho) {
    return QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
}

// The first `campos` lines of the input (without their LF) and, last, everything after them.
// Missing lines are empty.
inline QList<QByteArray> cortarLinhas(const QByteArray& entrada, int campos) {
    QList<QByteArray> partes;
    qsizetype inicio = 0;
    for (int i = 0; i < campos; ++i) {
        const qsizetype fim = entrada.indexOf('\n', inicio);
        if (fim < 0) {
            partes << entrada.mid(inicio);
            inicio = entrada.size();
        } else {
            partes << entrada.mid(inicio, fim - inicio);
            inicio = fim + 1;
        }
    }
    partes << entrada.mid(inicio);
    return partes;
}

// Every 16-bit code unit reachable, lone surrogates included: two bytes per character.
inline QString utf16De(const QByteArray& bytes) {
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

}  // namespace fuzz
