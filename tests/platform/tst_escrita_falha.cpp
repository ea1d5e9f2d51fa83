// A write that fails half-way must leave the file as it was. The failure is made with a file-size
// limit, which also stops root (permissions would not).
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "limite_tamanho.h"
#include "unidade_teste.h"

#include <QDir>
#include <QTest>
#include <functional>

using namespace painel;

namespace {

// This is the file-size cap in bytes; each row writes 2 * limite = 8192 characters or bytes, so
// every write has to go past it.
constexpr qsizetype limite = 4096;
// The CRLF content is what alvo must still hold byte for byte after a failed write.
const QByteArray conteudoAntigo = "antigo\r\n";
const QByteArray ausente = "<ausente>";  // as UnidadeTeste::bytesDe reads a missing file

}  // namespace

class TesteEscritaFalha : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::UnidadeTeste> unidade;

private slots:
    void init() {
        // A fresh unit for each row, so no row sees files left by another.
        unidade = std::make_unique<teste::UnidadeTeste>();
        QVERIFY(unidade->valida());
    }

    void falhaDeixaOConteudoAntigo_data() {
        QTest::addColumn<std::function<void()>>("gravar");
        QTest::addColumn<bool>("lanca");
        QTest::addColumn<QByteArray>("antes");  // what "alvo" holds before the write
        // At 8192 characters, grande is twice the cap.
        const QString grande(2 * limite, u'x');
        QTest::newRow("gravarLinhas") << std::function<void()>([grande] {
            texto::gravarLinhas(QStringLiteral("C:\\alvo"), {grande});
        }) << true << conteudoAntigo;
        QTest::newRow("registro fixo") << std::function<void()>([grande] {
            registro_fixo::gravar(QStringLiteral("C:\\alvo"), static_cast<int>(grande.size()), grande);
        }) << true << conteudoAntigo;
        QTest::newRow("GravarIni responde falso sem lançar") << std::function<void()>([grande] {
            // GravarIni reports failure through its return value, so this row expects no
            // exception, and the check sits inside the lambda.
            QVERIFY(!GravarIni(QStringLiteral("S"), QStringLiteral("K"), grande, QStringLiteral("C:\\alvo")));
        }) << false << conteudoAntigo;
        // A line cut short would have the next line glued onto it.
        QTest::newRow("acrescentarLinha") << std::function<void()>([grande] {
            texto::acrescentarLinha(QStringLiteral("C:\\alvo"), grande);
        }) << true << conteudoAntigo;
        QTest::newRow("acrescentarLinha em arquivo novo") << std::function<void()>([grande] {
            // This row's "antes" is ausente, so alvo is never written beforehand, and after the
            // failed append there must still be no alvo.
            texto::acrescentarLinha(QStringLiteral("C:\\alvo"), grande);
        }) << true << ausente;
        QTest::newRow("copiar") << std::function<void()>([] {
            arquivos::copiar(QStringLiteral("C:\\fonte"), QStringLiteral("C:\\alvo"));
        }) << true << conteudoAntigo;
    }
    void falhaDeixaOConteudoAntigo() {
#ifndef Q_OS_UNIX
        // The file-size limit this test relies on exists only on Unix.
        QSKIP("the size limit exists on Unix only");
#else
        QFETCH(std::function<void()>, gravar);
        QFETCH(bool, lanca);
        QFETCH(QByteArray, antes);
        // alvo is created only for rows that start with an existing file.
        if (antes != ausente)
            unidade->gravarBytes(QStringLiteral("alvo"), antes);
        // fonte is written before the cap takes effect, because it is itself 8192 bytes, and
        // copiar must then fail while writing the copy.
        unidade->gravarBytes(QStringLiteral("fonte"), QByteArray(2 * limite, 'f'));
        bool lancou = false;
        {
            // The cap lasts only while limiteAtivo lives, that is, for the single gravar() call.
            teste::LimiteDeTamanho limiteAtivo(limite);
            if (!limiteAtivo.ativo())
                QSKIP("setrlimit refused");
            try {
                gravar();
            } catch (const Erro& e) {
                lancou = true;
                // The failure may come back as either error number.
                QVERIFY(e.numero() == erros::ErroAcessoCaminho || e.numero() == erros::PermissaoNegada);
            }
        }
        // Only the GravarIni row expects lancou to stay false.
        QCOMPARE(lancou, lanca);
        QCOMPARE(unidade->bytesDe(QStringLiteral("alvo")), antes);
        // No temporary file is left beside it.
        QCOMPARE(QDir(unidade->caminho(QString())).entryList(QDir::Files).filter(QStringLiteral("alvo")),
                 antes == ausente ? QStringList() : QStringList{QStringLiteral("alvo")});
#endif
    }
};

QTEST_GUILESS_MAIN(TesteEscritaFalha)
#include "tst_escrita_falha.moc"
