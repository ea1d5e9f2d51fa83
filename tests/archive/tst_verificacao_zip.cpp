// The read-back of a new archive before it takes the place of the old one: it checks each piece
// the writer handed over on its own, so what it must catch is what a reader of the whole entry
// would trip on: a changed byte, a piece whose stream ends before the next one starts, pieces that
// do not add up to the entry.
#include "archive/arquivo_provisorio.h"
#include "archive/deflate_blocos.h"
#include "archive/gravador_zip.h"
#include "archive/verificacao_zip.h"
#include "platform/erro.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <random>

using namespace painel;
using namespace painel::backup;

namespace {

constexpr std::size_t TamanhoPedaco = 300 << 10;

// Rows of a school database: compressible, but not to nothing.
std::vector<std::uint8_t> linhas(std::size_t tamanho, unsigned semente) {
    std::mt19937 gerador(semente);
    std::vector<std::uint8_t> dados;
    while (dados.size() < tamanho) {
        const std::string linha = "ALUNO " + std::to_string(gerador() % 5000) + ";TURMA " + std::to_string(gerador() % 40) + ";";
        dados.insert(dados.end(), linha.begin(), linha.end());
    }
    dados.resize(tamanho);
    return dados;
}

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
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint8_t> dados = linhas(TamanhoPedaco, unsigned(i));
        std::vector<std::uint8_t> comprimido;
        compressor.comprimir(dados.data(), dados.size(), i == 2 || (fecharOMeio && i == 1), comprimido);
        a.inicioDosPedacos.push_back(saida.tamanho());
        gravador.gravarDados(comprimido.data(), comprimido.size(), dados.size());
        crc = crc32Unido(crc, crc32De(dados.data(), dados.size()), dados.size());
    }
    gravador.concluirEntrada(crc, 3 * TamanhoPedaco);

    gravador.iniciarEntrada(QStringLiteral("FOTOS/ALUNO.JPG"), agora, GravadorZip::Armazenado, 2 * TamanhoPedaco);
    std::mt19937 gerador(7);
    crc = 0;
    for (int i = 0; i < 2; ++i) {
        std::vector<std::uint8_t> foto(TamanhoPedaco);
        for (auto& b : foto)
            b = std::uint8_t(gerador());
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
        int ultimoPercentual = -1;
        QString recusa;
        try {
            verificarZip([&] { return saida.abrirLeitura(); }, arquivo.entradas, [&](int p) { ultimoPercentual = p; });
        } catch (const Erro& e) {
            recusa = e.descricao();
        }
        QVERIFY2(recusa.isEmpty() == aceito, qPrintable(recusa));
        if (aceito)
            QCOMPARE(ultimoPercentual, 100);
        else
            QVERIFY2(recusa.startsWith(QStringLiteral("Arquivo compactado com defeito: ")), qPrintable(recusa));
    }
};

QTEST_GUILESS_MAIN(TesteVerificacaoZip)
#include "tst_verificacao_zip.moc"
