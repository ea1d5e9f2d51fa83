#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace painel::backup {

class ArquivoProvisorio;

// Writes a standard ZIP container into an ArquivoProvisorio, one entry after the other, with the
// entry data handed over already compressed (or stored). Each local header is written before the
// data and completed afterwards with the CRC and the sizes. Zip64 fields are used where sizes or
// offsets need them; names are UTF-8 with the general-purpose flag set when they are not ASCII;
// times go in the DOS field (local time) and in an extended-timestamp field (UTC).
class GravadorZip {
public:
    enum Metodo : std::uint16_t { Armazenado = 0, Deflate = 8 };

    // One handing-over of an entry's data. A deflated entry's pieces were each compressed on
    // their own, every one but the last ending its stream open at a byte boundary: a reader may
    // start at any of them.
    struct Trecho {
        std::uint64_t comprimido = 0;
        std::uint64_t tamanho = 0;  // before compression
    };

    struct Entrada {
        QByteArray nome;  // UTF-8, '/' between folders
        QDateTime modificado;
        Metodo metodo = Deflate;
        unsigned modo = 0644;     // permission bits
        bool zip64Local = false;  // the local header carries zip64 sizes
        std::uint32_t crc = 0;
        std::uint64_t tamanho = 0;
        std::uint64_t comprimido = 0;
        std::uint64_t deslocamento = 0;  // of the local header
        std::vector<Trecho> trechos;     // as written or as recorded; none when they are not known
    };

    // The central directory's record of a deflated entry's pieces, so that a reader of the archive
    // may check them apart: an extra field of ours (other readers skip it, as the format asks of
    // fields they do not know) holding the size before compression of every piece but the last,
    // then each piece's compressed size, 32-bit little-endian all.
    static constexpr std::uint16_t CampoTrechos = 0x7470;
    // The pieces that field describes; none when they do not add up to the entry's sizes.
    static std::vector<Trecho> trechosDoCampo(const std::uint8_t* campo, std::size_t tamanhoCampo, std::uint64_t tamanho,
                                              std::uint64_t comprimido);

    explicit GravadorZip(ArquivoProvisorio& saida) : saida_(saida) {}

    // `tamanhoMaximo` bounds the entry's size: a local header with zip64 sizes is written when
    // the data could reach the 4 GiB limit. `modo`: the file's permission bits, kept as a Unix
    // archiver keeps them.
    void iniciarEntrada(const QString& nome, const QDateTime& modificado, Metodo metodo, std::uint64_t tamanhoMaximo,
                        unsigned modo = 0644);
    // `tamanhoOriginal`: what the data stands for before compression.
    void gravarDados(const void* dados, std::size_t tamanho, std::uint64_t tamanhoOriginal);
    void concluirEntrada(std::uint32_t crc, std::uint64_t tamanho);
    // Drops the entry begun last, as if it had never been started.
    void descartarEntrada();
    // The central directory and the end records, with the archive's comment (at most 65,535 bytes).
    void concluir(const QByteArray& comentario = {});

    const std::vector<Entrada>& entradas() const { return entradas_; }

private:
    ArquivoProvisorio& saida_;
    std::vector<Entrada> entradas_;
    bool emEntrada_ = false;
};

}  // namespace painel::backup
