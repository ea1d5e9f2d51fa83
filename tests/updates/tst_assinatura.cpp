/*
 * Checks the signature module of the updates by signing records with key pairs made by novoPar in
 * each test and reading them back. A record is built from a name, a version, a last valid day and
 * the bytes of a stream. Valid signed text is then changed one line at a time, and each change
 * must be refused with a known piece of its reason. Other slots cover the text form of public keys
 * and lists of keys, how PAINEL.INI carries the key and the download limit, and the secret key's
 * file.
 */
#include "platform/erro.h"
#include "platform/ini.h"
#include "startup/instalacao.h"
#include "updates/assinatura.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace painel;

class TstAssinatura : public QObject {
    Q_OBJECT

    static assinatura::Registro registro(const QString& nome, QByteArray bytes, quint64 versao = 3) {
        // The bytes are taken by value so that the QBuffer reads a local copy that outlives the
        // registroDe call; registroDe reads the content from a device, not from an array.
        QBuffer conteudo(&bytes);
        conteudo.open(QIODevice::ReadOnly);
        return assinatura::registroDe(nome, versao, QDate(2027, 1, 31), conteudo);
    }

private slots:
    // The record binds the name in small letters, the version, the last valid day, the size and
    // the SHA-256 of the bytes, and names its key; it verifies only against that key, whole and
    // unchanged.
    void registroAssinado() {
        const auto par = assinatura::novoPar();
        const QByteArray sig = assinatura::assinarRegistro(registro("Prog.EXE", "bytes"), par.secreta);
        // An unrelated key comes first in the list, so a record is not checked against the first
        // key only: the key it names is found anywhere in the list.
        const auto lido = assinatura::verificarRegistro(sig, {assinatura::novoPar().publica, par.publica});
        QVERIFY2(lido.registro, qPrintable(lido.falha));
        QCOMPARE(lido.registro->nome, "prog.exe");
        QCOMPARE(lido.registro->versao, 3u);
        QCOMPARE(lido.registro->validade, QDate(2027, 1, 31));
        // 5 is the length of "bytes", the content given to registro above.
        QCOMPARE(lido.registro->tamanho, 5);
        QCOMPARE(lido.registro->sha256, QCryptographicHash::hash("bytes", QCryptographicHash::Sha256));
        // The key's id sits on a line of its own in the signed text, between two newlines. That id
        // is the first 16 hex characters of the public key's SHA-256, which is 8 bytes of the
        // digest.
        QVERIFY(sig.contains("\nchave=" + assinatura::idDaChave(par.publica) + '\n'));
        QCOMPARE(assinatura::idDaChave(par.publica), QCryptographicHash::hash(par.publica, QCryptographicHash::Sha256).toHex().left(16));

        struct Caso {
            const char* nome;
            QByteArray texto;
            QList<QByteArray> chaves;
            const char* falha;
        };
        // Each variant changes the valid text in one place only, so the reason it gets is due to
        // that change alone.
        QByteArray outraVersao = sig;
        outraVersao.replace("versao=3", "versao=4");
        // "03" is the same number as 3. It must still be refused as invalid rather than read as
        // version 3, so that a signed record has only one text form.
        QByteArray zeroAEsquerda = sig;
        zeroAEsquerda.replace("versao=3", "versao=03");
        QByteArray linhaAMais = sig;
        linhaAMais.replace("versao=3\n", "versao=3\nextra=1\n");
        const Caso casos[] = {
            {"outra chave", sig, {assinatura::novoPar().publica}, "não lista"},
            {"versão mudada", outraVersao, {par.publica}, "não confere"},
            {"o mesmo número escrito de outro modo", zeroAEsquerda, {par.publica}, "inválidos"},
            {"linha a mais", linhaAMais, {par.publica}, "formato desconhecido"},
            {"assinatura antiga de 64 bytes", QByteArray(64, 'a'), {par.publica}, "formato desconhecido"},
            {"cortada", sig.left(sig.size() - 20), {par.publica}, "inválidos"},
        };
        // The reason is matched by substring, so its wording may change outside the pieces listed
        // in casos. The message names the case and shows the reason actually given.
        for (const Caso& caso : casos) {
            const auto v = assinatura::verificarRegistro(caso.texto, caso.chaves);
            QVERIFY2(!v.registro, caso.nome);
            QVERIFY2(v.falha.contains(QString::fromUtf8(caso.falha)), qPrintable(QString::fromUtf8(caso.nome) + ": " + v.falha));
        }
    }

    // ChavePublica may list several keys, so that a new vendor key can sit beside the old one; a
    // list with anything that is no key is refused whole.
    void variasChaves() {
        const auto a = assinatura::novoPar(), b = assinatura::novoPar();
        const QString ta = assinatura::paraTexto(a.publica), tb = assinatura::paraTexto(b.publica);
        // The separator may carry a blank after the comma; the keys come back in the order
        // written.
        QCOMPARE(assinatura::chavesDeTexto(ta + ", " + tb), (QList<QByteArray>{a.publica, b.publica}));
        QVERIFY(!assinatura::chavesDeTexto(ta + ",xyz"));
        // An empty text gives no list at all, not an empty one.
        QVERIFY(!assinatura::chavesDeTexto(""));
    }

    void chaveEmTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::newRow("a de um par") << assinatura::paraTexto(assinatura::novoPar().publica) << true;
        QTest::newRow("vazia") << "" << false;
        // 31 and 33 bytes, one below and one above the size the neutral-point row uses for a key,
        // are both refused on size alone.
        QTest::newRow("curta") << QString::fromLatin1(QByteArray(31, 'x').toBase64()) << false;
        QTest::newRow("longa") << QString::fromLatin1(QByteArray(33, 'x').toBase64()) << false;
        // 44 characters, the text length of a 32-byte key in base64, but none of them base64.
        QTest::newRow("não é base64") << QString(44, u'*') << false;
        // A point of small order: any signature "verifies" against some of them.
        QByteArray pequenaOrdem(32, '\0');
        pequenaOrdem[0] = 1;  // the neutral point
        QTest::newRow("fraca, de ordem pequena") << QString::fromLatin1(pequenaOrdem.toBase64()) << false;
    }
    void chaveEmTexto() {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        // deTexto is given the size it must find after decoding; has_value must match the row's
        // expectation.
        QCOMPARE(assinatura::deTexto(texto, assinatura::TamanhoChavePublica).has_value(), valida);
    }

    // The key and the size limit go through PAINEL.INI ('+', '/' and '=' of the text form
    // included); a limit that is no whole number above 0 keeps its default and is reported.
    void configuracaoEmPainelIni() {
        QTemporaryDir pasta;
        const QString ini = pasta.filePath("PAINEL.INI");
        DadosInstalacao dados;
        // '+', '/' and '=' are the characters of base64 text that the INI round trip must keep.
        dados.chavePublica = "ab+/cd==";
        dados.limiteDownloadMB = 20;
        dados.gravar(ini);
        const DadosInstalacao lidos = DadosInstalacao::ler(ini);
        QCOMPARE(lidos.chavePublica, "ab+/cd==");
        QCOMPARE(lidos.limiteDownloadMB, 20);
        // The defaults: no key, and a limit of 512 MB.
        QCOMPARE(DadosInstalacao().chavePublica, "");
        QCOMPARE(DadosInstalacao().limiteDownloadMB, 512);

        // Each wrong value is written straight over the last. "0" and "-5" are not above 0, and
        // "1.5" is not whole. Each read must fall back to 512 and give exactly one warning naming
        // LimiteMB.
        for (const char* errado : {"0", "-5", "abc", "1.5"}) {
            QVERIFY(GravarIni("DOWNLOAD", "LimiteMB", errado, ini));
            const DadosInstalacao d = DadosInstalacao::ler(ini);
            QCOMPARE(d.limiteDownloadMB, 512);
            QCOMPARE(d.avisos.size(), 1);
            QVERIFY(d.avisos.front().contains("LimiteMB"));
        }
    }

    void arquivoDeChaveSecreta() {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath("chave.secreta");
        const auto par = assinatura::novoPar();
        assinatura::gravarChaveSecreta(caminho, par.secreta);
        const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        // The owner can read the file, and no group or other permission bit is set.
        QVERIFY(QFile::permissions(caminho).testFlag(QFile::ReadOwner));
        QVERIFY(!(QFile::permissions(caminho) & outros));
        QCOMPARE(assinatura::lerChaveSecreta(caminho), par.secreta);

        QFile outro(pasta.filePath("publica"));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        outro.write(assinatura::paraTexto(par.publica).toLatin1());
        outro.close();
        // A file holding a public key's text is not read as a secret key, and a missing file
        // throws Erro as well.
        QVERIFY_THROWS_EXCEPTION(Erro, assinatura::lerChaveSecreta(outro.fileName()));
        QVERIFY_THROWS_EXCEPTION(Erro, assinatura::lerChaveSecreta(pasta.filePath("nada")));
    }
};

QTEST_GUILESS_MAIN(TstAssinatura)
#include "tst_assinatura.moc"
