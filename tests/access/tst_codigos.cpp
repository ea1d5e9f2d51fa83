/*
 * Tests how access codes are stored and checked. The old scrambling shifts each character by the
 * operator name's length and reverses the result, and the Estado-based and free-function forms
 * must agree. A per-installation key, kept as salt and cost in the SEGURANCA table, produces
 * Argon2id hashes in PHC form. Other tests cover turning old scrambled ACESSO rows into hashes,
 * converting and checking the fixed-width master password file, and seeding the demo operators.
 * Each test builds its own teste::InstalacaoAcesso, so no database row or file carries from one
 * test to the next.
 */
#include "access/chave_codigos.h"
#include "access/codigos.h"
#include "access/conversao_codigos.h"
#include "access/operadores_demo.h"
#include "access/resumo.h"
#include "access/senha_master.h"
#include "instalacao_acesso.h"
#include "platform/erro.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace painel;

class TesteCodigos : public QObject {
    Q_OBJECT

private slots:
    // Set before any test runs, so every hash made here uses the cost that the PHC pattern below
    // expects (m=8, t=1, p=1).
    void initTestCase() { qputenv("PAINEL_ARGON2_RAPIDO", "1"); }

    void embaralhamento_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("cifrado");
        // Worked case: "ANA" has length 3, so a→d, b→e and c→f give "def", which reversed is
        // "fed".
        QTest::newRow("nome de 3, letras seguidas") << "ANA" << "abc" << "fed";
        // The name "Z" has length 1, so "a1Ç" becomes b, 2, È, and reversed reads "È2b".
        QTest::newRow("nome de 1: um acima, o último primeiro") << "Z" << "a1Ç" << QString::fromUtf8("È2b");
        // An empty code stays empty both ways.
        QTest::newRow("código vazio") << "ANA" << "" << "";
    }
    void embaralhamento() {
        QFETCH(QString, nome);
        QFETCH(QString, codigo);
        QFETCH(QString, cifrado);
        Estado estado;
        estado.NomeOperador = nome;
        estado.CodigoEntrada = codigo;
        // CifrarCodigo reads NomeOperador and CodigoEntrada and writes CodigoSaida. Feeding the
        // output back as input checks that DecifrarCodigo undoes it exactly.
        CifrarCodigo(estado);
        QCOMPARE(estado.CodigoSaida, cifrado);
        estado.CodigoEntrada = cifrado;
        DecifrarCodigo(estado);
        QCOMPARE(estado.CodigoSaida, codigo);
    }

    void caractereQueSairiaDaPaginaFica() {
        // With a 2-letter name, 'a' moves to 'c', but 'ÿ' is the last Latin-1 character and is
        // kept as it is. Reversed, that gives "ÿc".
        QCOMPARE(cifrarCodigo(QStringLiteral("AB"), QString::fromUtf8("aÿ")), QString::fromUtf8("ÿc"));
        const QString um(QChar(1));
        // Decoding reverses first, giving 'b' then QChar(1). 'b' moves down 2 to '`', while
        // QChar(1) would drop below zero and is kept.
        QCOMPARE(decifrarCodigo(QStringLiteral("AB"), um + QStringLiteral("b")), QStringLiteral("`") + um);
    }

    void embaralhamentoDependeSoDoTamanhoDoNome() {
        // Only the length of the name matters, so two 3-letter names scramble alike. A 4-letter
        // name shifts by 4 and cannot undo a shift of 3.
        QCOMPARE(cifrarCodigo(QStringLiteral("ANA"), QStringLiteral("segredo")),
                 cifrarCodigo(QStringLiteral("BIA"), QStringLiteral("segredo")));
        QVERIFY(decifrarCodigo(QStringLiteral("ANAS"), cifrarCodigo(QStringLiteral("ANA"), QStringLiteral("x1"))) !=
                QStringLiteral("x1"));
    }

    void resumoNaFormaPhcConferidoPelaBiblioteca() {
        teste::InstalacaoAcesso instalacao;
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(instalacao.banco());
        const QString resumo = chave.resumir(QStringLiteral("1111"));
        // At 6 bits per base64 character, 22 characters of salt and 43 of hash stand for 16 and 32
        // bytes, written without padding.
        const QRegularExpression forma(
            QStringLiteral(R"(^\$argon2id\$v=19\$m=8,t=1,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}$)"));
        QVERIFY2(forma.match(resumo).hasMatch(), qPrintable(resumo));
        // confere takes only the stored string and the typed text, so it reads salt and cost from
        // the string itself.
        QVERIFY(resumo::confere(resumo, QStringLiteral("1111")));
        QVERIFY(!resumo::confere(resumo, QStringLiteral("1112")));
        // The key is read back, not made again: the same code gives the same hash.
        QCOMPARE(ChaveCodigos::lerOuCriar(instalacao.banco()).resumir(QStringLiteral("1111")), resumo);
    }

    void cadaInstalacaoTemSeuSal() {
        teste::InstalacaoAcesso uma;
        const QString daPrimeira = ChaveCodigos::lerOuCriar(uma.banco()).resumir(QStringLiteral("1111"));
        teste::InstalacaoAcesso outra;
        const QString daSegunda = ChaveCodigos::lerOuCriar(outra.banco()).resumir(QStringLiteral("1111"));
        // Splitting on '$' gives "", "argon2id", "v=19", the cost and then the salt, so section 4
        // is the salt.
        QVERIFY(daPrimeira.section(QLatin1Char('$'), 4, 4) != daSegunda.section(QLatin1Char('$'), 4, 4));
        QVERIFY(daPrimeira != daSegunda);
    }

    void semChaveAntesDoPrimeiroUso() {
        teste::InstalacaoAcesso instalacao;
        // ler gives no value until lerOuCriar has stored a key.
        QVERIFY(!ChaveCodigos::ler(instalacao.banco()).has_value());
    }

    // The derivation reads a salt of a fixed size: a shorter stored one would be read past its end.
    void salDeTamanhoErradoRecusado() {
        teste::InstalacaoAcesso instalacao;
        ChaveCodigos::lerOuCriar(instalacao.banco());
        // These sizes sit on each side of the 16-byte salt that the PHC form above carries. Each
        // one must raise Erro.
        for (const int tamanho : {1, 15, 17}) {
            instalacao.banco().executar(QStringLiteral("UPDATE SEGURANCA SET SAL = ?"),
                                        {Valor(resumo::paraBase64(QByteArray(tamanho, 'x')))});
            QVERIFY_THROWS_EXCEPTION(Erro, ChaveCodigos::ler(instalacao.banco()));
        }
    }

    // A stored cost is outside input: a negative, fractional, huge or non-numeric one is refused
    // before it reaches the derivation.
    void custoForaDosLimitesRecusado() {
        teste::InstalacaoAcesso instalacao;
        ChaveCodigos::lerOuCriar(instalacao.banco());
        // Each pair is a passes count and a memory size in KiB, stored as text. Zero, negative,
        // exponent, too-large and non-numeric values must all raise Erro.
        const QList<std::pair<QString, QString>> custos = {
            {"-1", "8"}, {"0", "8"}, {"1e30", "8"}, {"65", "8"}, {"2", "-8"}, {"2", "1e30"}, {"2", "4194305"}, {"2", "abc"}};
        for (const auto& [passagens, memoria] : custos) {
            instalacao.banco().executar(QStringLiteral("UPDATE SEGURANCA SET PASSAGENS = ?, MEMORIA_KIB = ?"),
                                        {Valor(passagens), Valor(memoria)});
            QVERIFY_THROWS_EXCEPTION(Erro, ChaveCodigos::ler(instalacao.banco()));
        }
        // Putting back valid values shows the refusals came from the values themselves and not
        // from a table left unreadable.
        instalacao.banco().executar(QStringLiteral("UPDATE SEGURANCA SET PASSAGENS = 2, MEMORIA_KIB = 8"));
        QVERIFY(ChaveCodigos::ler(instalacao.banco()).has_value());
    }

    void qualquerTextoDigitado() {
        const QByteArray sal = resumo::salAleatorio();
        const resumo::Custo custo = resumo::custoPadrao();
        // Covers a character outside ASCII, an emoji stored as a surrogate pair, a tab and a NUL,
        // repeated 2000 times so the input is long.
        const QString longo = QString::fromUtf8("çÃ😀\t\u0000x").repeated(2000);
        for (const QString& texto : {QString(), longo, QStringLiteral(" ")}) {
            const QString r = resumo::resumir(texto, sal, custo);
            QVERIFY(resumo::confere(r, texto));
        }
        // chopped(1) drops only the final 'x'. A different hash shows every character of long
        // input takes part in the hash.
        QVERIFY(resumo::resumir(longo, sal, custo) != resumo::resumir(longo.chopped(1), sal, custo));
    }

    void comparacaoDeResumos() {
        // Strings must match in full: a differing last character, a shorter length or a null
        // string all compare unequal.
        QVERIFY(resumo::iguais(QStringLiteral("$argon2id$abc"), QStringLiteral("$argon2id$abc")));
        QVERIFY(!resumo::iguais(QStringLiteral("$argon2id$abc"), QStringLiteral("$argon2id$abd")));
        QVERIFY(!resumo::iguais(QStringLiteral("$argon2id$abc"), QStringLiteral("$argon2id$ab")));
        QVERIFY(!resumo::iguais(QString(), QStringLiteral("$argon2id$ab")));
    }

    void conversaoDosCodigosAntigos() {
        teste::InstalacaoAcesso instalacao;
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(instalacao.banco());
        const QString jaResumido = chave.resumir(QStringLiteral("9999"));
        {
            Registros tabela = instalacao.banco().abrirRegistros(QStringLiteral("ACESSO"));
            // MARIA's name and code are both padded with blanks, so conversion has to trim them.
            // Decoding with the 7-character padded name would shift by the wrong amount.
            const std::pair<QString, QString> antigos[] = {
                {QStringLiteral(" MARIA "), QStringLiteral(" ") + cifrarCodigo(QStringLiteral("MARIA"), QStringLiteral("abc1")) + QStringLiteral(" ")},
                {QStringLiteral("JOSE"), QString::fromUtf8("")},
                {QStringLiteral("RUI"), jaResumido},
                // The scrambled form ends in a non-breaking space: a stored character, no blank.
                {QStringLiteral("CARLA"), cifrarCodigo(QStringLiteral("CARLA"), QString::fromUtf8("›123"))},
            };
            for (const auto& [nome, acesso] : antigos) {
                tabela.adicionarNovo();
                tabela.definir(QStringLiteral("OPERADOR"), Valor(nome));
                tabela.definir(QStringLiteral("ACESSO"), Valor(acesso));
                tabela.atualizar();
            }
        }

        // The count is the rows rewritten: MARIA and CARLA. RUI's hash is recognised and kept, and
        // JOSE's entry is left untouched. A second pass finds nothing left to convert.
        QCOMPARE(converterCodigosAntigos(instalacao.banco()), 2);
        QCOMPARE(converterCodigosAntigos(instalacao.banco()), 0);

        // Rows are read back in the order they were added above.
        Registros tabela = instalacao.banco().abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(tabela.campo(QStringLiteral("ACESSO")).texto(), chave.resumir(QStringLiteral("abc1")));
        tabela.moverProximo();
        QCOMPARE(tabela.campo(QStringLiteral("ACESSO")).texto(), QString());
        tabela.moverProximo();
        QCOMPARE(tabela.campo(QStringLiteral("ACESSO")).texto(), jaResumido);
        tabela.moverProximo();
        QCOMPARE(tabela.campo(QStringLiteral("ACESSO")).texto(), chave.resumir(QString::fromUtf8("›123")));
    }

    void senhaMasterAntigaConvertidaNaPrimeiraLeitura() {
        teste::InstalacaoAcesso instalacao;
        const QString sm = instalacao.estado.caminhoSenhaMaster();
        QFile antigo(instalacao.host(sm));
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        // The old file format is CP1252 text padded with blanks to 20 bytes.
        antigo.write(texto::paraCp1252(QString::fromUtf8("  Senha Ção")).leftJustified(20, ' '));
        antigo.close();

        // Converted before the installation had a key: the hash has a salt of its own, and still
        // answers once the key exists.
        QVERIFY(senha_master::confere(sm, QString::fromUtf8(" Senha Ção  "), nullptr));
        const QString gravado = registro_fixo::ler(sm, local::LarguraSenhaMaster).trimmed();
        QVERIFY2(resumo::ehResumo(gravado), qPrintable(gravado));
        QVERIFY(!gravado.contains(QStringLiteral("Senha")));
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(instalacao.banco());
        // fez is false because this hash was salted on its own before the key existed. It must
        // still verify once a key is present.
        QVERIFY(!chave.fez(gravado));
        QVERIFY(senha_master::confere(sm, QString::fromUtf8("Senha Ção"), &chave));
        // Comparison is case-sensitive.
        QVERIFY(!senha_master::confere(sm, QString::fromUtf8("senha ção"), &chave));
    }

    void senhaMasterVaziaNaoConfere_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::newRow("arquivo vazio") << QByteArray();
        QTest::newRow("só brancos") << QByteArray(20, ' ');
    }
    // An empty file or one of only blanks must match nothing, not even an empty or blank entry.
    void senhaMasterVaziaNaoConfere() {
        QFETCH(QByteArray, conteudo);
        teste::InstalacaoAcesso instalacao;
        const QString sm = instalacao.estado.caminhoSenhaMaster();
        QFile arquivo(instalacao.host(sm));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
        arquivo.close();
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(instalacao.banco());
        for (const QString& digitada : {QString(), QStringLiteral(" "), QStringLiteral("mestre")})
            QVERIFY(!senha_master::confere(sm, digitada, &chave));
    }

    void senhaMasterGravadaComAChave() {
        teste::InstalacaoAcesso instalacao;
        const QString sm = instalacao.estado.caminhoSenhaMaster();
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(instalacao.banco());
        // gravar trims the text, so " mestre " is stored as the key's hash of "mestre". Afterwards
        // it verifies both with the key and without it.
        senha_master::gravar(sm, QStringLiteral(" mestre "), chave);
        const QString gravado = registro_fixo::ler(sm, local::LarguraSenhaMaster).trimmed();
        QCOMPARE(gravado, chave.resumir(QStringLiteral("mestre")));
        QVERIFY(resumo::confere(gravado, QStringLiteral("mestre")));
        QVERIFY(senha_master::confere(sm, QStringLiteral("mestre "), &chave));
        QVERIFY(senha_master::confere(sm, QStringLiteral("mestre"), nullptr));
        QVERIFY(!senha_master::confere(sm, QStringLiteral("Mestre"), &chave));
    }

    void operadoresDemo() {
        teste::InstalacaoAcesso instalacao(
            [](DefinicaoTabela& tabela) { tabela.campos.front().atributos = AtributoAutoIncremento; });
        criarOperadoresDemo(instalacao.banco(), instalacao.estado.caminhoSenhaMaster());
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(instalacao.banco());
        Registros tabela = instalacao.banco().abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(tabela.quantidade(), 3);
        QStringList ids;
        // Each tuple lists a demo operator: name, code, a PROGRAMA slot set to 1, a slot set to 0
        // (none when zero) and the expected ALTERAR20 text.
        for (const auto& [nome, codigo, slotPermitido, slotNegado, entidade] :
             {std::tuple{"ANA", "1111", 11, 0, ""}, std::tuple{"BRUNO", "2222", 5, 4, ""},
              std::tuple{"CARLA", "3333", 4, 2, "UNIDADE CENTRO"}}) {
            QCOMPARE(tabela.campo(QStringLiteral("OPERADOR")).texto(), QString::fromLatin1(nome));
            QCOMPARE(tabela.campo(QStringLiteral("ACESSO")).texto(), chave.resumir(QString::fromLatin1(codigo)));
            QCOMPARE(tabela.campo(QStringLiteral("PROGRAMA%1").arg(slotPermitido)).texto(), QStringLiteral("1"));
            if (slotNegado)
                QCOMPARE(tabela.campo(QStringLiteral("PROGRAMA%1").arg(slotNegado)).texto(), QStringLiteral("0"));
            QCOMPARE(tabela.campo(QStringLiteral("ALTERAR20")).texto(), QString::fromLatin1(entidade));
            ids << tabela.campo(QStringLiteral("ID")).texto();
            tabela.moverProximo();
        }
        // removeDuplicates returning 0 and no empty entry show that every demo row received its
        // own ID.
        QCOMPARE(ids.removeDuplicates(), 0);
        QVERIFY(!ids.contains(QString()));
        QVERIFY(senha_master::confere(instalacao.estado.caminhoSenhaMaster(), QStringLiteral("mestre"), &chave));
    }
};

QTEST_GUILESS_MAIN(TesteCodigos)
#include "tst_codigos.moc"
