/*
 * Builds the ZIP layout by hand: each record is assembled little-endian in a Bytes buffer and
 * appended to the ArquivoProvisorio. An entry's local header is written first with zero CRC and
 * sizes, its data follows through gravarDados, and concluirEntrada overwrites that header in
 * place. The overwrite fits because the header's length depends only on the name, the fixed-size
 * timestamp field and the zip64 choice made at the start, none of which change. Every entry stays
 * in entradas_ so that concluir can write the central directory, the zip64 end records when counts
 * or offsets overflow, and the end record.
 */
#include "archive/gravador_zip.h"

#include "archive/arquivo_provisorio.h"

#include <algorithm>

namespace painel::backup {
namespace {

// All ones in 32 bits: both the largest classic size and the value that sends readers to the zip64
// field instead.
constexpr std::uint32_t Limite32 = 0xFFFFFFFFu;
constexpr std::uint16_t VersaoBase = 20;   // 2.0: deflate, folders
constexpr std::uint16_t VersaoZip64 = 45;  // 4.5
// High byte of "version made by"; it is what lets readers take the upper half of the external
// attributes as Unix mode bits.
constexpr std::uint16_t FeitoEmUnix = 3 << 8;
constexpr std::uint16_t BitUtf8 = 1 << 11;
// Room for what deflate may add to incompressible data (stored blocks, chunk joins).
constexpr std::uint64_t FolgaDeflate = 16u << 20;

class Bytes {
public:
    // Little-endian, low byte first: u32(0x12345678) appends 78 56 34 12.
    Bytes& u16(std::uint16_t v) {
        b_.append(char(v & 0xFF)).append(char(v >> 8));
        return *this;
    }
    Bytes& u32(std::uint32_t v) { return u16(std::uint16_t(v & 0xFFFF)).u16(std::uint16_t(v >> 16)); }
    Bytes& u64(std::uint64_t v) { return u32(std::uint32_t(v & Limite32)).u32(std::uint32_t(v >> 32)); }
    Bytes& bytes(const QByteArray& v) {
        b_.append(v);
        return *this;
    }
    const QByteArray& dados() const { return b_; }

private:
    QByteArray b_;
};

// A byte of 0x80 or above means the UTF-8 name has a non-ASCII character, which is when bandeiras
// sets the UTF-8 flag.
bool ascii(const QByteArray& nome) {
    for (const char c : nome)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::uint16_t bandeiras(const GravadorZip::Entrada& e) { return ascii(e.nome) ? 0 : BitUtf8; }

// DOS date and time in local time; the format starts in 1980.
std::uint32_t horaDos(const QDateTime& quando) {
    const QDateTime local = quando.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Fields are year minus 1980 in 7 bits, month 4, day 5, hour 5, minute 6 and seconds halved in
    // 5; invalid or earlier times fall back to the first encodable moment.
    if (!local.isValid() || d.year() < 1980)
        return (1 << 21) | (1 << 16);  // 1980-01-01 00:00
    // 1980 plus 127 is the last year 7 bits hold; later times clamp to its last second, 29 halves
    // being 58 seconds.
    if (d.year() > 2107)
        return (127u << 25) | (12 << 21) | (31 << 16) | (23 << 11) | (59 << 5) | 29;
    return (std::uint32_t(d.year() - 1980) << 25) | (std::uint32_t(d.month()) << 21) | (std::uint32_t(d.day()) << 16) |
           (std::uint32_t(t.hour()) << 11) | (std::uint32_t(t.minute()) << 5) | std::uint32_t(t.second() / 2);
}

// Extended timestamp (0x5455): the modification time in UTC seconds.
QByteArray carimboUt(const QDateTime& quando) {
    // Clamped to the field's unsigned 32 bits, so a time before the epoch is written as 0.
    const qint64 segundos = std::clamp<qint64>(quando.toSecsSinceEpoch(), 0, Limite32);
    return Bytes().u16(0x5455).u16(5).bytes(QByteArray(1, char(1))).u32(std::uint32_t(segundos)).dados();
}

// An exact all-ones value counts too, since readers would take it as the zip64 marker.
bool precisaZip64(std::uint64_t v) { return v >= Limite32; }

QByteArray cabecalhoLocal(const GravadorZip::Entrada& e) {
    QByteArray extra = carimboUt(e.modificado);
    // Written whenever zip64Local is set, even for sizes that fit, so the rewrite keeps the same
    // length; original size first, then compressed.
    if (e.zip64Local)
        extra += Bytes().u16(0x0001).u16(16).u64(e.tamanho).u64(e.comprimido).dados();
    return Bytes()
        .u32(0x04034b50)
        .u16(e.zip64Local ? VersaoZip64 : VersaoBase)
        .u16(bandeiras(e))
        .u16(e.metodo)
        .u32(horaDos(e.modificado))
        .u32(e.crc)
        .u32(e.zip64Local ? Limite32 : std::uint32_t(e.comprimido))
        .u32(e.zip64Local ? Limite32 : std::uint32_t(e.tamanho))
        .u16(std::uint16_t(e.nome.size()))
        .u16(std::uint16_t(extra.size()))
        .bytes(e.nome)
        .bytes(extra)
        .dados();
}

// Pieces of at most 16 MiB and a field well within the 65,535 bytes of all the extra fields: a
// reader holds a piece whole, so a record from an archive of unknown origin stays within that.
constexpr std::uint64_t MaiorTrecho = 16u << 20;
// Four bytes per piece plus the four-byte leading size: 15,000 pieces make 60,004 bytes, under the
// 16-bit extra length.
constexpr std::size_t MaisTrechos = 15000;
// What deflate may make of a piece that does not shrink: stored blocks and their headers.
std::uint64_t maiorComprimido(std::uint64_t tamanho) { return tamanho + tamanho / 16 + 1024; }

// An empty result means no field is written. Example: pieces of 2 MiB, 2 MiB and 0.5 MiB give
// 2,097,152 followed by three compressed sizes, 16 bytes after the 4-byte field header.
QByteArray campoTrechos(const GravadorZip::Entrada& e) {
    const auto& t = e.trechos;
    if (e.metodo != GravadorZip::Deflate || t.empty() || t.size() > MaisTrechos || t[0].tamanho == 0 ||
        t[0].tamanho > MaiorTrecho)
        return {};
    Bytes campo;
    campo.u32(std::uint32_t(t[0].tamanho));
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Only the last piece may differ from the first's size, since trechosDoCampo rebuilds it
        // from the entry's total.
        if ((i + 1 < t.size() && t[i].tamanho != t[0].tamanho) || t[i].comprimido >= Limite32)
            return {};
        campo.u32(std::uint32_t(t[i].comprimido));
    }
    return Bytes().u16(GravadorZip::CampoTrechos).u16(std::uint16_t(campo.dados().size())).bytes(campo.dados()).dados();
}

QByteArray cabecalhoCentral(const GravadorZip::Entrada& e) {
    // An entry whose local header has zip64 sizes keeps them in the central one too, so that both
    // agree; otherwise only what overflows goes into the zip64 field, in the format's order.
    const bool tamanhos64 = e.zip64Local || precisaZip64(e.tamanho) || precisaZip64(e.comprimido);
    // An overflowing offset alone adds 8 bytes; with sizes it makes 24.
    const bool posicao64 = precisaZip64(e.deslocamento);
    Bytes zip64;
    if (tamanhos64)
        zip64.u64(e.tamanho).u64(e.comprimido);
    if (posicao64)
        zip64.u64(e.deslocamento);
    QByteArray extra = carimboUt(e.modificado);
    if (!zip64.dados().isEmpty())
        extra += Bytes().u16(0x0001).u16(std::uint16_t(zip64.dados().size())).bytes(zip64.dados()).dados();
    extra += campoTrechos(e);
    // 4.5 only when a zip64 field was actually added.
    const std::uint16_t versao = zip64.dados().isEmpty() ? VersaoBase : VersaoZip64;
    return Bytes()
        .u32(0x02014b50)
        .u16(FeitoEmUnix | versao)
        .u16(versao)
        .u16(bandeiras(e))
        .u16(e.metodo)
        .u32(horaDos(e.modificado))
        .u32(e.crc)
        .u32(tamanhos64 ? Limite32 : std::uint32_t(e.comprimido))
        .u32(tamanhos64 ? Limite32 : std::uint32_t(e.tamanho))
        .u16(std::uint16_t(e.nome.size()))
        .u16(std::uint16_t(extra.size()))
        .u16(0)  // comment
        .u16(0)  // disk
        .u16(0)  // internal attributes
        .u32((0100000u | (e.modo & 0777)) << 16)  // a regular file and its permission bits
        .u32(posicao64 ? Limite32 : std::uint32_t(e.deslocamento))
        .bytes(e.nome)
        .bytes(extra)
        .dados();
}

}  // namespace

// Reverses campoTrechos: a field of 4 + 4n bytes yields n pieces, all but the last of the leading
// size, the last taking what remains.
std::vector<GravadorZip::Trecho> GravadorZip::trechosDoCampo(const std::uint8_t* campo, std::size_t tamanhoCampo,
                                                             std::uint64_t tamanho, std::uint64_t comprimido) {
    const auto u32 = [&](std::size_t i) {
        return std::uint64_t(campo[i]) | std::uint64_t(campo[i + 1]) << 8 | std::uint64_t(campo[i + 2]) << 16 |
               std::uint64_t(campo[i + 3]) << 24;
    };
    if (tamanhoCampo < 8 || tamanhoCampo % 4 != 0)
        return {};
    const std::uint64_t n = tamanhoCampo / 4 - 1, porTrecho = u32(0);
    // The entry's size must put the last piece in range: with n = 3 and 2,097,152 per piece it
    // must be above 4,194,304 and at most 6,291,456; a zero-length entry is rejected since the
    // bound for n = 1 is zero.
    if (porTrecho == 0 || porTrecho > MaiorTrecho || tamanho <= (n - 1) * porTrecho || tamanho > n * porTrecho)
        return {};
    std::vector<Trecho> trechos;
    std::uint64_t soma = 0;
    for (std::size_t i = 0; i < n; ++i) {
        trechos.push_back({u32(4 + 4 * i), i + 1 < n ? porTrecho : tamanho - (n - 1) * porTrecho});
        // Each piece is bounded by maiorComprimido of the full size: for 16 MiB that is 16,777,216
        // + 1,048,576 + 1,024 = 17,826,816 bytes.
        if (trechos.back().comprimido > maiorComprimido(porTrecho))
            return {};
        soma += trechos.back().comprimido;
    }
    // Pieces that do not add up to the entry's compressed size mean the field and the entry
    // disagree, so none are returned.
    return soma == comprimido ? trechos : std::vector<Trecho>{};
}

void GravadorZip::iniciarEntrada(const QString& nome, const QDateTime& modificado, Metodo metodo,
                                 std::uint64_t tamanhoMaximo, unsigned modo) {
    Entrada e;
    e.nome = nome.toUtf8();
    e.modificado = modificado;
    e.metodo = metodo;
    e.modo = modo;
    // Decided once, here, because the header's length must not change when concluirEntrada
    // rewrites it: 4,000,000,000 bytes plus the 16 MiB margin stays under the limit, 4,280,000,000
    // does not.
    e.zip64Local = tamanhoMaximo + FolgaDeflate >= Limite32;
    // Kept for three uses: the later rewrite, descartarEntrada's cut and the central directory's
    // offset field.
    e.deslocamento = saida_.tamanho();
    const QByteArray cabecalho = cabecalhoLocal(e);
    saida_.gravar(cabecalho.constData(), std::size_t(cabecalho.size()));
    entradas_.push_back(e);
    emEntrada_ = true;
}

// Applies to the entry begun last, so iniciarEntrada must come first; each call records one piece
// for the central field.
void GravadorZip::gravarDados(const void* dados, std::size_t tamanho, std::uint64_t tamanhoOriginal) {
    saida_.gravar(dados, tamanho);
    entradas_.back().comprimido += tamanho;
    entradas_.back().trechos.push_back({tamanho, tamanhoOriginal});
}

void GravadorZip::concluirEntrada(std::uint32_t crc, std::uint64_t tamanho) {
    Entrada& e = entradas_.back();
    e.crc = crc;
    e.tamanho = tamanho;
    const QByteArray cabecalho = cabecalhoLocal(e);
    // Same length as the provisional header, so only its bytes are replaced, now with CRC and
    // sizes.
    saida_.gravarEm(e.deslocamento, cabecalho.constData(), std::size_t(cabecalho.size()));
    emEntrada_ = false;
}

// After concluirEntrada this does nothing, so a completed entry survives; otherwise cutting at the
// header's offset removes header and data together.
void GravadorZip::descartarEntrada() {
    if (!emEntrada_)
        return;
    saida_.cortar(entradas_.back().deslocamento);
    entradas_.pop_back();
    emEntrada_ = false;
}

void GravadorZip::concluir(const QByteArray& comentario) {
    // Offset of the central directory, needed by both end records.
    const std::uint64_t inicio = saida_.tamanho();
    for (const Entrada& e : entradas_) {
        const QByteArray cabecalho = cabecalhoCentral(e);
        saida_.gravar(cabecalho.constData(), std::size_t(cabecalho.size()));
    }
    const std::uint64_t tamanhoDiretorio = saida_.tamanho() - inicio;
    const std::uint64_t total = entradas_.size();
    // 0xFFFF is itself the classic record's marker, so reaching that count already requires zip64.
    const bool zip64 = total >= 0xFFFF || precisaZip64(inicio) || precisaZip64(tamanhoDiretorio);
    if (zip64) {
        const std::uint64_t registro = saida_.tamanho();
        const QByteArray fim64 = Bytes()
                                     .u32(0x06064b50)
                                     .u64(44)
                                     .u16(FeitoEmUnix | VersaoZip64)
                                     .u16(VersaoZip64)
                                     .u32(0)
                                     .u32(0)
                                     .u64(total)
                                     .u64(total)
                                     .u64(tamanhoDiretorio)
                                     .u64(inicio)
                                     .u32(0x07064b50)  // the locator follows
                                     .u32(0)
                                     .u64(registro)
                                     .u32(1)
                                     .dados();
        saida_.gravar(fim64.constData(), std::size_t(fim64.size()));
    }
    // With zip64 the classic record holds only markers, which send readers through the locator to
    // the zip64 record.
    const std::uint16_t total16 = zip64 ? 0xFFFF : std::uint16_t(total);
    const QByteArray fim = Bytes()
                               .u32(0x06054b50)
                               .u16(0)
                               .u16(0)
                               .u16(total16)
                               .u16(total16)
                               .u32(zip64 ? Limite32 : std::uint32_t(tamanhoDiretorio))
                               .u32(zip64 ? Limite32 : std::uint32_t(inicio))
                               .u16(std::uint16_t(comentario.size()))
                               .bytes(comentario)
                               .dados();
    saida_.gravar(fim.constData(), std::size_t(fim.size()));
}

}  // namespace painel::backup
