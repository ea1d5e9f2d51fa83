// The read-back of a new archive before it takes the place of the old one: it checks each piece
// the writer handed over on its own, so what it must catch is what a reader of the whole entry
// would trip on: a changed byte, a piece whose stream ends before the next one starts, pieces that
// do not add up to the entry.
#include "archive/arquivo_provisorio.h"
#include "archive/conferencia_zip.h"
#include "archive/deflate_blocos.h"
#include "archive/gravador_zip.h"
#include "archive/verificacao_zip.h"
#include "dados_teste.h"
#include "platform/erro.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <random>

using namespace painel;
using namespace painel::backup;

namespace {

constexpr std::size_t TamanhoPedaco = 300 << 10;

struct Arquivo {
    std::vector<GravadorZip::Entrada> entradas;
    std::vector<std::uint64_t> inicioDosPedacos;  // of the database's pieces, in the archive
    std::uint64_t inicioDaFoto = 0;
};

// A database in three deflated pieces and a photo stored in two. `fecharOMeio`: the middle
// piece's stream is left ending in a final block, as a writer that forgot to keep it open would.
Arquivo gravar(ArquivoProvisorio& saida, bool fecharOMeio) {
    GravadorZip gravador(saida);
    Arquivo a;
    const QDateTime agora = QDateTime::currentDateTime();
    CompressorBlocos compressor(2);
    gravador.iniciarEntrada(QStringLiteral("ESCOLA/BASE.MDB"), agora, GravadorZip::Deflate, 3 * TamanhoPedaco);
    std::uint32_t crc = 0;
    std::mt19937 gerador(7);
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint8_t> dados = teste::linhasDeEscola(gerador, TamanhoPedaco);
        std::vector<std::uint8_t> comprimido;
        compressor.comprimir(dados.data(), dados.size(), i == 2 || (fecharOMeio && i == 1), comprimido);
        a.inicioDosPedacos.push_back(saida.tamanho());
        gravador.gravarDados(comprimido.data(), comprimido.size(), dados.size());
        crc = crc32Unido(crc, crc32De(dados.data(), dados.size()), dados.size());
    }
    gravador.concluirEntrada(crc, 3 * TamanhoPedaco);

    gravador.iniciarEntrada(QStringLiteral("FOTOS/ALUNO.JPG"), agora, GravadorZip::Armazenado, 2 * TamanhoPedaco);
    crc = 0;
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::uint8_t> foto = teste::aoAcaso(gerador, TamanhoPedaco);
        if (i == 0)
            a.inicioDaFoto = saida.tamanho();
        gravador.gravarDados(foto.data(), foto.size(), foto.size());
        crc = crc32Unido(crc, crc32De(foto.data(), foto.size()), foto.size());
    }
    gravador.concluirEntrada(crc, 2 * TamanhoPedaco);
    gravador.concluir();
    a.entradas = gravador.entradas();
    return a;
}

void trocarByte(ArquivoProvisorio& saida, std::uint64_t posicao) {
    const int d = saida.abrirLeitura();
    std::uint8_t b = 0;
    QCOMPARE(::pread(d, &b, 1, off_t(posicao)), ssize_t(1));
    ::close(d);
    b ^= 0x5A;
    saida.gravarEm(posicao, &b, 1);
}

using Defeito = std::function<void(ArquivoProvisorio&, Arquivo&)>;

}  // namespace
Q_DECLARE_METATYPE(Defeito)

class TesteVerificacaoZip : public QObject {
    Q_OBJECT

private slots:
    void defeitos_data() {
        QTest::addColumn<bool>("fecharOMeio");
        QTest::addColumn<Defeito>("defeito");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("inteiro") << false << Defeito([](ArquivoProvisorio&, Arquivo&) {}) << true;
        QTest::newRow("byte trocado no pedaço do meio") << false << Defeito([](ArquivoProvisorio& s, Arquivo& a) {
            trocarByte(s, a.inicioDosPedacos[1] + 1000);
        }) << false;
        QTest::newRow("último byte do pedaço do meio") << false << Defeito([](ArquivoProvisorio& s, Arquivo& a) {
            trocarByte(s, a.inicioDosPedacos[2] - 1);
        }) << false;
        QTest::newRow("pedaço do meio com bloco final") << true << Defeito([](ArquivoProvisorio&, Arquivo&) {}) << false;
        QTest::newRow("byte trocado na foto armazenada") << false << Defeito([](ArquivoProvisorio& s, Arquivo& a) {
            trocarByte(s, a.inicioDaFoto + TamanhoPedaco + 10);
        }) << false;
        QTest::newRow("pedaços que não somam a entrada") << false << Defeito([](ArquivoProvisorio&, Arquivo& a) {
            a.entradas[0].trechos[0].comprimido += 1;
            a.entradas[0].trechos[1].comprimido -= 1;
            a.entradas[0].trechos[2].tamanho += 1;
        }) << false;
        QTest::newRow("fronteira entre pedaços deslocada") << false << Defeito([](ArquivoProvisorio&, Arquivo& a) {
            a.entradas[0].trechos[0].comprimido += 3;
            a.entradas[0].trechos[1].comprimido -= 3;
        }) << false;
    }
    void defeitos() {
        QFETCH(bool, fecharOMeio);
        QFETCH(Defeito, defeito);
        QFETCH(bool, aceito);
        QTemporaryDir pasta;
        ArquivoProvisorio saida(pasta.filePath(QStringLiteral("SEGUNDA.ZIP")));
        Arquivo arquivo = gravar(saida, fecharOMeio);
        defeito(saida, arquivo);
        if (QTest::currentTestFailed())
            return;
        QString recusa;
        try {
            verificarZip([&] { return saida.abrirLeitura(); }, arquivo.entradas, {});
        } catch (const Erro& e) {
            recusa = e.descricao();
        }
        QVERIFY2(recusa.isEmpty() == aceito, qPrintable(recusa));
        if (!aceito)
            QVERIFY2(recusa.startsWith(QStringLiteral("Arquivo compactado com defeito: ")), qPrintable(recusa));
    }

    // The central directory's record of the pieces, as an archive already on disk gives it back.
    void campoDosTrechos_data() {
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<quint64>("tamanho");
        QTest::addColumn<quint64>("comprimido");
        QTest::addColumn<int>("trechos");
        const auto campo = [](std::initializer_list<std::uint32_t> valores) {
            QByteArray b;
            for (const std::uint32_t v : valores)
                for (int i = 0; i < 4; ++i)
                    b.append(char((v >> (8 * i)) & 0xFF));
            return b;
        };
        QTest::newRow("três pedaços") << campo({1000, 300, 310, 20}) << quint64(2050) << quint64(630) << 3;
        QTest::newRow("um pedaço") << campo({50, 20}) << quint64(50) << quint64(20) << 1;
        QTest::newRow("comprimidos que não somam") << campo({1000, 300, 310, 20}) << quint64(2050) << quint64(631) << 0;
        QTest::newRow("tamanho além dos pedaços") << campo({1000, 300, 310, 20}) << quint64(3001) << quint64(630) << 0;
        QTest::newRow("último pedaço vazio") << campo({1000, 300, 310, 20}) << quint64(2000) << quint64(630) << 0;
        QTest::newRow("pedaço de tamanho zero") << campo({0, 300}) << quint64(0) << quint64(300) << 0;
        QTest::newRow("pedaço grande demais") << campo({0x7FFFFFFF, 300}) << quint64(0x7FFFFFFF) << quint64(300) << 0;
        QTest::newRow("pedaço comprimido maior que deflate faria") << campo({1000, 5000}) << quint64(1000) << quint64(5000) << 0;
        QTest::newRow("campo cortado") << campo({1000, 300}).left(6) << quint64(1000) << quint64(300) << 0;
    }
    void campoDosTrechos() {
        QFETCH(QByteArray, campo);
        QFETCH(quint64, tamanho);
        QFETCH(quint64, comprimido);
        QFETCH(int, trechos);
        const auto lidos = GravadorZip::trechosDoCampo(reinterpret_cast<const std::uint8_t*>(campo.constData()),
                                                       std::size_t(campo.size()), tamanho, comprimido);
        QCOMPARE(int(lidos.size()), trechos);
        std::uint64_t soma = 0;
        for (const auto& t : lidos)
            soma += t.tamanho;
        QVERIFY(lidos.empty() || soma == tamanho);
    }

    // An archive on disk is checked by the pieces its central directory records: boundaries that
    // add up but are not where the pieces start are refused, though the stream itself is whole
    // (a reader of the whole entry would take it); a record that does not add up is no record, and
    // the entry is read whole.
    void arquivoJaGravado_data() {
        QTest::addColumn<int>("deslocarFronteira");
        QTest::addColumn<bool>("estragarRegistro");
        QTest::addColumn<bool>("outroMetodo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("como gravado") << 0 << false << false << true;
        QTest::newRow("fronteira registrada fora do lugar") << 3 << false << false << false;
        QTest::newRow("registro que não soma: lido inteiro") << 0 << true << false << true;
        // the record belongs to deflated entries only: this one is read by its own method
        QTest::newRow("entrada de outro método com registro") << 0 << false << true << false;
    }
    void arquivoJaGravado() {
        QFETCH(int, deslocarFronteira);
        QFETCH(bool, estragarRegistro);
        QFETCH(bool, outroMetodo);
        QFETCH(bool, aceito);
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("SEGUNDA.ZIP"));
        {
            ArquivoProvisorio saida(caminho);
            gravar(saida, false);
            saida.confirmar();
        }
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadWrite));
        QByteArray bytes = arquivo.readAll();
        // the database's record: the field's id and its 16 bytes (the piece size, three pieces)
        const qsizetype campo = bytes.lastIndexOf(QByteArray::fromHex("70741000"));
        QVERIFY(campo > bytes.size() / 2);
        const auto u32 = [&](qsizetype i) { return qFromLittleEndian<std::uint32_t>(bytes.constData() + i); };
        const auto definir = [&](qsizetype i, std::uint32_t v) { qToLittleEndian(v, bytes.data() + i); };
        definir(campo + 8, u32(campo + 8) + std::uint32_t(deslocarFronteira));
        definir(campo + 12, u32(campo + 12) - std::uint32_t(deslocarFronteira));
        if (estragarRegistro)
            definir(campo + 8, u32(campo + 8) + 1);
        if (outroMetodo) {  // bzip2, in the database's local header and in its central one
            const qsizetype central = bytes.indexOf(QByteArray::fromHex("504b0102"));
            QVERIFY(central > 0);
            for (const qsizetype metodo : {qsizetype(8), central + 10})
                qToLittleEndian(std::uint16_t(12), bytes.data() + metodo);
        }
        arquivo.seek(0);
        arquivo.write(bytes);
        arquivo.close();
        QString recusa;
        try {
            QCOMPARE(conferirArquivoZip(caminho, [](int) {}), 2);
        } catch (const Erro& e) {
            recusa = e.descricao();
        }
        QVERIFY2(recusa.isEmpty() == aceito, qPrintable(recusa));
    }
};

QTEST_GUILESS_MAIN(TesteVerificacaoZip)
#include "tst_verificacao_zip.moc"
