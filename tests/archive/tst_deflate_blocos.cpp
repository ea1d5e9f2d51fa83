// Pieces compressed on their own and joined must be one deflate stream that an independent
// inflater (zlib) reads back whole: whatever block the compressor ends a piece with (stored, fixed
// or dynamic codes, codes up to the longest the format allows), at the fastest, the usual and the
// strongest levels, it has to be left open at the right bit.
#include "archive/deflate_blocos.h"
#include "dados_teste.h"

#include <QtTest>
#include <bit>
#include <functional>
#include <random>
#include <zlib.h>

using namespace painel::backup;
using namespace painel::teste;

namespace {

using Gerador = std::function<std::vector<std::uint8_t>(std::mt19937&)>;

// Inflates a whole raw deflate stream with zlib; empty when zlib refuses it or it does not end.
std::vector<std::uint8_t> inflar(const std::vector<std::uint8_t>& fluxo, std::size_t esperado) {
    std::vector<std::uint8_t> saida(esperado + 1);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = const_cast<Bytef*>(fluxo.data());
    z.avail_in = uInt(fluxo.size());
    z.next_out = saida.data();
    z.avail_out = uInt(saida.size());
    const int r = inflate(&z, Z_FINISH);
    const bool inteiro = r == Z_STREAM_END && z.avail_in == 0;
    saida.resize(z.total_out);
    inflateEnd(&z);
    return inteiro ? saida : std::vector<std::uint8_t>{};
}

}  // namespace
Q_DECLARE_METATYPE(Gerador)

class TesteDeflateBlocos : public QObject {
    Q_OBJECT

private slots:
    void pedacosUnidos_data() {
        QTest::addColumn<int>("nivel");
        QTest::addColumn<Gerador>("gerar");
        const std::map<QString, Gerador> tipos = {
            {QStringLiteral("texto"), [](std::mt19937& g) { return linhasDeEscola(g, 700'000); }},
            {QStringLiteral("ao acaso (blocos armazenados)"), [](std::mt19937& g) { return aoAcaso(g, 200'000); }},
            {QStringLiteral("zeros"), [](std::mt19937&) { return std::vector<std::uint8_t>(300'000, 0); }},
            {QStringLiteral("poucos bytes (códigos fixos)"), [](std::mt19937& g) { return linhasDeEscola(g, 7); }},
            {QStringLiteral("vazio"), [](std::mt19937&) { return std::vector<std::uint8_t>(); }},
            // byte k about twice as rare as byte k - 1: the rare ones get codes of 13 to 15 bits
            {QStringLiteral("frequências desiguais (códigos longos)"),
             [](std::mt19937& g) {
                 std::vector<std::uint8_t> dados(400'000);
                 for (auto& b : dados)
                     b = std::uint8_t(std::countr_zero(std::uint32_t(g()) | 0x80000000u));
                 return dados;
             }},
            {QStringLiteral("texto e ao acaso alternados"),
             [](std::mt19937& g) {
                 std::vector<std::uint8_t> dados;
                 for (int i = 0; i < 6; ++i) {
                     const auto parte = i % 2 ? aoAcaso(g, 70'000) : linhasDeEscola(g, 90'000);
                     dados.insert(dados.end(), parte.begin(), parte.end());
                 }
                 return dados;
             }},
        };
        for (const int nivel : {1, 2, 6, 12})
            for (const auto& [nome, gerar] : tipos)
                QTest::newRow(qPrintable(QStringLiteral("nível %1, %2").arg(nivel).arg(nome))) << nivel << gerar;
    }
    void pedacosUnidos() {
        QFETCH(int, nivel);
        QFETCH(Gerador, gerar);
        std::mt19937 g(42);
        CompressorBlocos compressor(nivel);
        std::vector<std::uint8_t> original, unido, pedaco;
        std::uint32_t crc = 0;
        for (int i = 0; i < 3; ++i) {
            const std::vector<std::uint8_t> dados = gerar(g);
            compressor.comprimir(dados.data(), dados.size(), i == 2, pedaco);
            original.insert(original.end(), dados.begin(), dados.end());
            unido.insert(unido.end(), pedaco.begin(), pedaco.end());
            crc = crc32Unido(crc, crc32De(dados.data(), dados.size()), dados.size());
        }
        const std::vector<std::uint8_t> lido = inflar(unido, original.size());
        QCOMPARE(lido.size(), original.size());
        QVERIFY(lido == original);
        QCOMPARE(crc, std::uint32_t(crc32(0, original.data(), uInt(original.size()))));
    }
};

QTEST_GUILESS_MAIN(TesteDeflateBlocos)
#include "tst_deflate_blocos.moc"
