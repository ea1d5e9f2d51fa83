#pragma once

// The Access side of the importer: libmdb's catalogue, columns, indexes and rows, each value taken
// from its raw bytes into the one canonical form that is written and later compared.
#include "importer/importacao.h"

#include <QString>
#include <QStringList>
#include <mdbtools.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace painel::importacao {

// How a value is stored in SQLite, and compared.
enum class Forma { Inteiro, Real, Texto, Bytes };

// One field of a row in its canonical form. Buffers are reused from row to row.
struct ValorLido {
    bool nulo = true;
    Forma forma = Forma::Inteiro;
    std::int64_t inteiro = 0;
    double real = 0;
    std::string bytes;  // UTF-8 for texts, raw bytes for binaries
};

struct ColunaAccess {
    QString nome;
    int tipoMdb = 0;   // MDB_TEXT, MDB_MONEY, ...
    int tamanho = 0;   // characters for texts
    int precisao = 0, escala = 0;  // Decimal
    bool autoNumero = false;
    bool guidAutomatico = false;
    bool permiteVazio = false;
    bool obrigatorio = false;
    bool hiperlink = false;  // a Memo that Access shows as a hyperlink
    Forma forma = Forma::Inteiro;
};

struct IndiceAccess {
    QString nome;
    bool primario = false;
    bool unico = false;
    std::vector<int> colunas;        // 0-based positions in ColunaAccess order
    std::vector<bool> descendente;
};

class ArquivoAccess;

// One table being read row by row (a table scan in stored order).
class TabelaAccess {
public:
    ~TabelaAccess();
    TabelaAccess(const TabelaAccess&) = delete;
    TabelaAccess& operator=(const TabelaAccess&) = delete;

    const QString& nome() const { return nome_; }
    qint64 linhasDeclaradas() const;
    const std::vector<ColunaAccess>& colunas() const { return colunas_; }
    const std::vector<IndiceAccess>& indices() const { return indices_; }

    // The next row, its values in `valores` (one per column); false at the end. Throws Erro
    // naming the file, table and row when a value cannot be read.
    bool proxima(std::vector<ValorLido>& valores);
    qint64 linhaAtual() const { return linha_; }  // 1-based number of the row last read

    // Bytes of a Jet 3 text that the code page does not define, seen since the last call:
    // "field: row N, byte 0x81", at most a few per field.
    QStringList tomarAvisosTexto();

private:
    friend class ArquivoAccess;
    TabelaAccess(ArquivoAccess& arquivo, S_MdbTableDef* tabela, const QString& nome);
    void lerIndices();
    void lerMarcasHiperlink();
    void lerValor(int coluna, const MdbField& campo, ValorLido& v);
    void lerLongo(const MdbField& campo, std::string& destino);
    void textoParaUtf8(const unsigned char* p, size_t n, int coluna, std::string& destino);

    ArquivoAccess& arquivo_;
    S_MdbTableDef* tabela_;
    QString nome_;
    std::vector<ColunaAccess> colunas_;
    std::vector<IndiceAccess> indices_;
    std::vector<int> posicaoDoCampo_;  // libmdb's field order -> our column order
    std::vector<MdbField> campos_;
    std::string bruto_;
    std::u16string utf16_;
    qint64 linha_ = 0;
    QStringList avisosTexto_;
    std::vector<int> avisosPorColuna_;
};

// An Access file opened read-only through libmdb.
class ArquivoAccess {
public:
    // Throws Erro 3343 naming the file when it is not an Access file libmdb can read.
    ArquivoAccess(const QString& caminhoHost, const OpcoesImportacao& opcoes);
    ~ArquivoAccess();
    ArquivoAccess(const ArquivoAccess&) = delete;
    ArquivoAccess& operator=(const ArquivoAccess&) = delete;

    FormatoAccess formato() const { return formato_; }
    const QString& caminho() const { return caminho_; }
    // User tables in catalogue order (not MSys*, not linked tables).
    const QStringList& tabelas() const { return tabelas_; }
    // Linked tables and other objects not imported, for the report.
    const QStringList& ignoradas() const { return ignoradas_; }
    std::unique_ptr<TabelaAccess> abrirTabela(const QString& nome);

    [[noreturn]] void falhar(const QString& detalhe) const;

private:
    friend class TabelaAccess;
    QString caminho_;
    FormatoAccess formato_ = FormatoAccess::Nenhum;
    MdbHandle* mdb_ = nullptr;
    QStringList tabelas_, ignoradas_;
    // Jet 3: UTF-8 of each byte of the code page; `definido` false for a byte it leaves undefined.
    std::string utf8DoByte_[256];
    bool definido_[256] = {};
};

// Canonical forms shared with verification and the tests.
// Jet's date (days since 1899-12-30; for negative values the integer part is the day and the
// fraction, as a positive magnitude, the time of day) as `YYYY-MM-DD HH:MM:SS`, rounded to the
// nearest second; false when the value is no date Jet can hold (NaN, beyond year 9999).
bool dataIso(double dias, std::string& destino);
// A Jet 4 Decimal's 17 bytes (sign byte and a 128-bit magnitude) as exact decimal text.
std::string decimalExato(const unsigned char* p, int escala);
// A GUID's 16 bytes as `{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}`.
std::string textoGuid(const unsigned char* p);

}  // namespace painel::importacao
